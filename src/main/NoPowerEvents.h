#pragma once

#include "platform/PowerEvents.h"

namespace vespera {

// Power events on a machine where no sleep or display source is wired in: none arrive.
// The kernel still turns an LED off at suspend and restores it at resume.
class NoPowerEvents final : public platform::PowerEvents {
    Q_OBJECT

public:
    using PowerEvents::PowerEvents;

    void setSleepDelayWanted(bool) override {}
    platform::SleepReadiness delaySleep() override { return {}; }
    bool isDisplayAsleep() const override { return false; }
    bool reportsDisplaySleep() const override { return false; }
    QString describeSources() const override;
};

} // namespace vespera
