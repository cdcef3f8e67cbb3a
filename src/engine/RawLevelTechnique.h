#pragma once

#include "engine/BacklightTechnique.h"
#include "engine/RawLevelMap.h"
#include "platform/KeyboardBacklight.h"
#include "platform/TimerHandle.h"

#include <deque>

namespace vespera {

namespace platform {
class Scheduler;
}

// Lights a backlight that takes a raw value (a Linux LED): each level is the raw value of
// its share of full light (RawLevelMap). The device does not fade, so fades are stepped here,
// on the scheduler and only while one runs, at most one write per raw step; steady, no timer
// runs at all. Values nobody here wrote (brightness keys, the desktop, a value already lit at
// start) become the level shown and are never written over, even when they land on a value a fade
// wrote a moment ago: the backlight says which changes answer our writes, and only those are taken
// for echoes. While the backlight cannot be written nothing is sent.
class RawLevelTechnique final : public BacklightTechnique {
    Q_OBJECT

public:
    static constexpr double kLevelChangeDuration = 1.0 / 3.0;
    // Going dark after inactivity is gentler, about three times a level change.
    static constexpr double kIdleFadeOutDuration = 1.0;
    static constexpr double kWakeDuration = kLevelChangeDuration;
    // The shortest time between two writes of a fade; a fade over more raw steps skips some.
    static constexpr double kMinStepInterval = 1.0 / 60.0;
    static constexpr double kStepLeeway = 0.002;
    // Writes whose echo may still arrive, oldest first; more than a fade has in flight.
    static constexpr std::size_t kMaxRememberedWrites = 64;

    RawLevelTechnique(platform::KeyboardBacklight& backlight, platform::Scheduler& scheduler,
                      QObject* parent = nullptr);
    ~RawLevelTechnique() override;

    QString name() const override;
    bool isAvailable() const override;
    QString unavailableReason() const override;
    // Each level is the nearest raw value; levels that coincide are stepped over instead.
    QString limitation(int) const override { return {}; }
    void show(int level, int previousLevel) override;
    void goDark(Dark why, int level) override;
    void wake(int level) override;
    void cancel() override { m_fadeTimer.cancel(); }
    bool isBusy() const override { return m_fadeTimer.isActive(); }
    // The desktop's own idle dimming is left alone: its changes are adopted instead.
    void holdOffSystemDimming() override {}
    void giveBackSystemDimming() override {}
    int nextDistinctLevel(int level, int direction) const override;
    void refreshFromDevice() override;
    int levelFoundAtStart() const override { return m_levelFoundAtStart; }
    QStringList describe() const override;

    const RawLevelMap& map() const { return m_map; }
    // The raw value the device shows as far as this program knows.
    int currentRaw() const { return m_currentRaw; }

private:
    void fadeTo(int target, double duration);
    void fadeStep();
    void write(int raw);
    void ownWriteArrived(int raw);
    void deviceChanged(int raw, platform::KeyboardBacklight::ChangeOrigin origin);
    void adopt(int raw);
    void availabilityChangedOnDevice();

    platform::KeyboardBacklight& m_backlight;
    platform::Scheduler& m_scheduler;
    RawLevelMap m_map;
    int m_currentRaw = 0;
    int m_shownLevel = 0;
    int m_levelFoundAtStart = 0;
    struct SentWrite {
        int raw;
        // Sent before a change from elsewhere was adopted: when it lands, it lands on top.
        bool overtaken = false;
    };
    std::deque<SentWrite> m_unconfirmedWrites;
    int m_fadeFrom = 0;
    int m_fadeTo = 0;
    int m_fadeWrites = 0;
    int m_fadeIndex = 0;
    platform::TimerHandle m_fadeTimer;
};

} // namespace vespera
