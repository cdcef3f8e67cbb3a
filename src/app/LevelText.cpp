/*
 * Turns a level into a short label and a zone name. Both methods test the same bands in the same
 * order, so label and zone agree; a change to the bands must be made in both.
 */
#include "app/LevelText.h"

#include "app/SystemNaming.h"
#include "engine/KeyboardBrightnessController.h"

#include <cmath>

namespace vespera {

namespace {

using Controller = KeyboardBrightnessController;

constexpr int kSystemMinimumLevel = Controller::kFirstStandardLevel;
constexpr float kPercentPerStandardStep = 100.0f / 16.0f;

bool isSubMinimum(int level)
{
    return level >= 1 && level <= Controller::kMaxSubMinimumLevel;
}

} // namespace

QString LevelText::level(int level)
{
    if (level <= 0)
        return QStringLiteral("Off");
    if (isSubMinimum(level))
        return QStringLiteral("Sub-min %1").arg(level);
    // Tested before the formula, whose multiples of 6.25 never give 1%.
    if (level == kSystemMinimumLevel)
        return QStringLiteral("1%");
    // Nine steps above the sub-minimum range make 56.25, shown as 56%; two make 12.5, which lround
    // takes up to 13%.
    const float percent =
        static_cast<float>(level - Controller::kMaxSubMinimumLevel) * kPercentPerStandardStep;
    return QStringLiteral("%1%").arg(std::lround(percent));
}

QString LevelText::zone(int level, const SystemNaming& naming)
{
    if (level <= 0)
        return QStringLiteral("Backlight off");
    if (isSubMinimum(level))
        return naming.belowMinimumZone();
    if (level == kSystemMinimumLevel)
        return naming.minimumZone();
    return naming.standardZone();
}

} // namespace vespera
