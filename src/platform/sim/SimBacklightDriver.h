#pragma once

#include "SimTypes.h"

#include <QVariantMap>

namespace vespera::sim {

class SimBrightnessService;

// The keyboard backlight's PWM driver. It samples the service's brightness on its own
// refresh grid, so a read returns the duty cycle of the last refresh, not of this instant.
class SimBacklightDriver {
public:
    static constexpr int kTotalPeriod = 960;
    static constexpr double kRefreshInterval = 0.008;
    static constexpr qint64 kDeviceID = 0x100000477LL;

    SimBacklightDriver(const SimBrightnessService& service, const Faults& faults,
                       quint64 keyboardID);

    // Deterministic +-1 noise on the reading, drawn per refresh from `seed`.
    void setJitter(bool enabled) { m_jitter = enabled; }
    void setJitterSeed(quint64 seed) { m_seed = seed; }

    // The time of the refresh a read at `now` sees.
    static double lastRefresh(double now);
    int highPeriod(double now) const;
    // The entry's property table as a read at `now` sees it, with the faults applied.
    QVariantMap properties(double now) const;
    void setExtraProperties(const QVariantMap& extra) { m_extra = extra; }

private:
    const SimBrightnessService& m_service;
    const Faults& m_faults;
    quint64 m_keyboardID;
    bool m_jitter = false;
    quint64 m_seed = 0x5eed;
    QVariantMap m_extra;
};

} // namespace vespera::sim
