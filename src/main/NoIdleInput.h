#pragma once

#include "platform/IdleInput.h"

namespace vespera {

// Input on a machine where no source of idle time is wired in: the person always counts as
// present, so the backlight is never turned off for inactivity.
class NoIdleInput final : public platform::IdleInput {
    Q_OBJECT

public:
    using IdleInput::IdleInput;

    Abilities abilities() const override;
    double secondsSinceInput(const platform::InputFilter&) const override { return 0; }
    void refreshDevices() override {}
    void watchForResume(const platform::InputFilter&) override {}
    void stopWatching() override {}
    double systemIdleTimeout() const override { return 0; }
    QString describeSources() const override;
};

} // namespace vespera
