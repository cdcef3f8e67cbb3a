#pragma once

#include "platform/IdleInput.h"
#include "platform/PowerEvents.h"

#include <limits>

namespace vespera::bench {

// Input of nobody at the machine, on a platform that pushes the first input after a quiet
// spell (so the dark period needs no poll).
class QuietIdleInput final : public platform::IdleInput {
    Q_OBJECT
public:
    Abilities abilities() const override { return {true, true, true, QString()}; }
    double secondsSinceInput(const platform::InputFilter&) const override
    {
        return std::numeric_limits<double>::infinity();
    }
    void refreshDevices() override {}
    void watchForResume(const platform::InputFilter&) override {}
    void stopWatching() override {}
    double systemIdleTimeout() const override { return 0; }
    QString describeSources() const override { return QStringLiteral("bench"); }
};

// A machine that never sleeps.
class QuietPowerEvents final : public platform::PowerEvents {
    Q_OBJECT
public:
    void setSleepDelayWanted(bool) override {}
    platform::SleepReadiness delaySleep() override { return {}; }
    bool isDisplayAsleep() const override { return false; }
    bool reportsDisplaySleep() const override { return false; }
    QString describeSources() const override { return QStringLiteral("bench"); }
};

} // namespace vespera::bench
