#pragma once

namespace vespera {

// The light each level stands for on a backlight driven by a raw value 0..maxRaw: the
// sub-minimum level L is the share (L + 2) / 960 of full light (as the Mac's PWM period of
// 960 units shows it), the standard level n the share (n - 10) / 16. A raw value is that
// share of maxRaw, rounded, and at least 1 for any lit level. On a coarse backlight several
// levels give the same raw value.
class RawLevelMap {
public:
    static constexpr int kMaxLevel = 26;
    static constexpr int kMaxSubMinimumLevel = 10;
    static constexpr double kPwmPeriod = 960;
    static constexpr int kPwmTargetOffset = 2;

    explicit RawLevelMap(int maxRaw);

    int maxRaw() const { return m_maxRaw; }
    // The share of full light of `level` (clamped to 0..26).
    static double share(int level);
    // The raw value for `level`; 0 for off.
    int raw(int level) const;
    // The level to show for a raw value found on the device: `preferred` if it gives that
    // value, else the level whose share is nearest (the dimmer one on a tie).
    int nearestLevel(int raw, int preferred = -1) const;
    // The next level from `level` in `direction` (+1 or -1) whose raw value differs; `level`
    // itself when no level that way changes the light.
    int nextDistinctLevel(int level, int direction) const;

private:
    int m_maxRaw;
};

} // namespace vespera
