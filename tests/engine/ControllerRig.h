#pragma once

#include "ScriptedDriverRegistry.h"
#include "engine/KeyboardBrightnessController.h"
#include "engine/mac/MacMachineParts.h"
#include "platform/sim/SimulatedMac.h"

#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace vespera {

// A controller lit by the sub-minimum technique on the simulated Mac, with either the simulated
// backlight driver (the fade model decides every reading) or a scripted one (the test decides every
// reading). Idle-off is disabled (timeout 0) unless a test sets another timeout before build().
class ControllerRig {
public:
    enum class Driver { Scripted, Simulated };

    ControllerRig();

    void build(Driver driver = Driver::Scripted, platform::UserDefaults* defaults = nullptr);
    KeyboardBrightnessController& controller() { return *m_controller; }
    SubMinimumTechnique& technique() { return m_parts->technique(); }
    MacMachineParts& parts() { return *m_parts; }
    // The controller with everything built for it: the technique and the Mac's capabilities.
    void destroyController()
    {
        m_controller.reset();
        m_parts.reset();
    }

    // Starts a new trace: times are measured from now, messages counted from here on.
    void mark();
    double t0() const { return m_t0; }
    QStringList trace() const; // commands since mark(), with times
    QStringList names() const; // commands since mark(), without times
    void advance(double seconds) { mac.advance(seconds); }
    void advanceTo(double sinceMark) { mac.advance(m_t0 + sinceMark - mac.now()); }

    // Scripted driver only.
    void reading(std::optional<qint64> highPeriod) { driver.setHighPeriod(highPeriod); }
    // From wherever the controller is, sets `level` with the reading already at its target, so
    // the climb is caught on its first tick; returns with the hold running and mark() made at
    // the catch.
    void holdAt(int level);

    // The controller's pending timers: all but the idle-off monitor's once-a-minute check.
    std::vector<sim::VirtualScheduler::PendingTimer> controllerTimers();

    sim::SimulatedMac mac;
    ScriptedDriverRegistry driver;

private:
    std::unique_ptr<MacMachineParts> m_parts;
    std::unique_ptr<KeyboardBrightnessController> m_controller;
    double m_t0 = 0;
    std::size_t m_from = 0;
};

} // namespace vespera
