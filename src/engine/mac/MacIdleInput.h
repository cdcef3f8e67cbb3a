#pragma once

#include "engine/mac/InputActivity.h"
#include "platform/IdleInput.h"

#include <memory>

namespace vespera {

namespace platform {
class Scheduler;
}

class MacBacklightAccess;

// The Mac's input: the window server's idle counters, the HID system's idle time and the
// keyboard drivers' own records (so keystrokes and the built-in keyboard can be told apart),
// and the brightness framework's keyboard idle-dim time as the system's timeout. Nothing is
// pushed: the dark period is polled. The registry and the framework are reached on first use.
class MacIdleInput final : public platform::IdleInput {
    Q_OBJECT

public:
    MacIdleInput(MacBacklightAccess& access, platform::Scheduler& scheduler,
                 QObject* parent = nullptr);
    ~MacIdleInput() override;

    Abilities abilities() const override;
    double secondsSinceInput(const platform::InputFilter& filter) const override;
    void refreshDevices() override;
    // Input is only ever sampled here.
    void watchForResume(const platform::InputFilter&) override {}
    void stopWatching() override {}
    double systemIdleTimeout() const override;
    QString describeSources() const override;

    // The keyboard drivers and the HID system service, looked up on first use.
    InputActivity& activity() const;

private:
    void observeIdleDimTime() const;

    MacBacklightAccess& m_access;
    platform::Scheduler& m_scheduler;
    mutable std::unique_ptr<InputActivity> m_activity;
    mutable bool m_isObservingIdleDimTime = false;
};

} // namespace vespera
