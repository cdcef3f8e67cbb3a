#include "app/TimeoutText.h"

#include <cmath>

namespace vespera {

namespace {

constexpr double kSecondsPerMinute = 60;

} // namespace

QString TimeoutText::label(double seconds)
{
    // Neither input is expected to be infinite or not a number; such a timeout never
    // turns the keys off, so it reads as never.
    if (!std::isfinite(seconds) || seconds <= 0)
        return tr("Never");
    if (seconds < kSecondsPerMinute)
        return tr("%1 s").arg(static_cast<int>(std::trunc(seconds)));
    // std::round rounds halves away from zero; printed without an integer conversion, so
    // no size of number can overflow.
    return tr("%1 min").arg(QString::number(std::round(seconds / kSecondsPerMinute), 'f', 0));
}

} // namespace vespera
