/*
 * Converts between levels and raw device values through one share curve: raw() scales and rounds
 * it, nearestLevel() searches it backwards, and nextDistinctLevel() compares the rounded results.
 */
#include "engine/RawLevelMap.h"

#include <algorithm>
#include <cmath>

namespace vespera {

RawLevelMap::RawLevelMap(int maxRaw)
    : m_maxRaw(std::max(maxRaw, 0))
{}

double RawLevelMap::share(int level)
{
    const int l = std::clamp(level, 0, kMaxLevel);
    if (l == 0)
        return 0;
    if (l <= kMaxSubMinimumLevel)
        return (l + kPwmTargetOffset) / kPwmPeriod;
    return (l - kMaxSubMinimumLevel) / 16.0;
}

int RawLevelMap::raw(int level) const
{
    if (level <= 0 || m_maxRaw == 0)
        return 0;
    const long rounded = std::lround(share(level) * m_maxRaw);
    // The lower bound keeps a lit level from rounding to off: with a maximum of 100, level 1 asks
    // for 0.3125 and gets 1.
    return static_cast<int>(std::clamp<long>(rounded, 1, m_maxRaw));
}

int RawLevelMap::nearestLevel(int rawValue, int preferred) const
{
    if (rawValue <= 0 || m_maxRaw == 0)
        return 0;
    if (preferred >= 1 && preferred <= kMaxLevel && raw(preferred) == rawValue)
        return preferred;
    int best = 1;
    // Distances use the unrounded light, so levels that share a raw value can still be ranked.
    double bestDistance = std::abs(share(1) * m_maxRaw - rawValue);
    for (int level = 2; level <= kMaxLevel; ++level) {
        const double distance = std::abs(share(level) * m_maxRaw - rawValue);
        if (distance < bestDistance) {
            best = level;
            bestDistance = distance;
        }
    }
    return best;
}

int RawLevelMap::nextDistinctLevel(int level, int direction) const
{
    const int from = std::clamp(level, 0, kMaxLevel);
    const int step = direction < 0 ? -1 : 1;
    const int now = raw(from);
    // With a maximum of 255, levels 1 to 3 all give 1, so going up from 1 lands on 4.
    for (int next = from + step; next >= 0 && next <= kMaxLevel; next += step)
        if (raw(next) != now)
            return next;
    return from;
}

} // namespace vespera
