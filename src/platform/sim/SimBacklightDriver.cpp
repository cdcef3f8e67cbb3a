/*
 * Turns the service's brightness into the property table of a backlight entry. A read time is
 * snapped to the refresh grid, the brightness there is scaled to a duty cycle with optional noise,
 * and properties() stores it in the form the current fault selects. Reads change nothing here. The
 * service and the faults are held by reference, so both must outlive the driver.
 */
#include "SimBacklightDriver.h"

#include "SimBrightnessService.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vespera::sim {

namespace {

// Scrambles the bits so that neighbouring refresh indices give unrelated draws; unsigned overflow
// simply wraps.
quint64 splitMix(quint64 x)
{
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

qint64 refreshIndex(double now)
{
    // The small bias keeps a read made exactly on a refresh from landing on the one before.
    return static_cast<qint64>(std::floor(now / SimBacklightDriver::kRefreshInterval + 1e-7));
}

} // namespace

SimBacklightDriver::SimBacklightDriver(const SimBrightnessService& service, const Faults& faults,
                                       quint64 keyboardID)
    : m_service(service)
    , m_faults(faults)
    , m_keyboardID(keyboardID)
{}

double SimBacklightDriver::lastRefresh(double now)
{
    // A read at 0.020 s is 2.5 intervals in, so it sees refresh 2, at 0.016 s.
    return static_cast<double>(refreshIndex(now)) * kRefreshInterval;
}

int SimBacklightDriver::highPeriod(double now) const
{
    const double b = m_service.brightnessAt(lastRefresh(now));
    // Brightness 0.5 gives 480 of 960.
    int value = static_cast<int>(std::lround(kTotalPeriod * b));
    // A dark backlight reads 0 steadily; noise only rides on a lit one.
    if (m_jitter && value > 0) {
        const auto draw = splitMix(m_seed ^ static_cast<quint64>(refreshIndex(now)));
        // The remainder 0, 1 or 2 becomes -1, 0 or +1, the same for each read within one refresh.
        value += static_cast<int>(draw % 3) - 1;
    }
    // Noise at full brightness could otherwise give 961.
    return std::clamp(value, 0, kTotalPeriod);
}

QVariantMap SimBacklightDriver::properties(double now) const
{
    // Extras go in first, so the keys inserted below win over extras of the same name. With the
    // Absent fault, an extra "high-period" would remain.
    QVariantMap table = m_extra;
    const int high = highPeriod(now);
    switch (m_faults.highPeriod) {
    case Faults::HighPeriod::Normal:
        table.insert(QStringLiteral("high-period"), qint64{high});
        break;
    case Faults::HighPeriod::Absent:
        break;
    case Faults::HighPeriod::NotInteger:
        table.insert(QStringLiteral("high-period"), QString::number(high));
        break;
    case Faults::HighPeriod::Fractional:
        table.insert(QStringLiteral("high-period"), high + 0.5);
        break;
    case Faults::HighPeriod::Smallest:
        table.insert(QStringLiteral("high-period"), std::numeric_limits<qint64>::min());
        break;
    case Faults::HighPeriod::Largest:
        table.insert(QStringLiteral("high-period"), std::numeric_limits<qint64>::max());
        break;
    }
    // Taken from the real reading even under a fault: at 480, Fractional reports 480.5 beside a
    // low period of 480.
    table.insert(QStringLiteral("low-period"), qint64{kTotalPeriod - high});
    table.insert(QStringLiteral("enabled"), true);
    table.insert(QStringLiteral("keyboard-id"), static_cast<qint64>(m_keyboardID));
    table.insert(QStringLiteral("DeviceID"), kDeviceID);
    return table;
}

} // namespace vespera::sim
