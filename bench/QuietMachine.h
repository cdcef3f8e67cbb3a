#pragma once

#include "platform/IdleInput.h"
#include "platform/PowerEvents.h"

#include <limits>

namespace vespera::bench {

// Input of nobody at the machine until touch(), on a platform that pushes the first input
// after a quiet spell (so the dark period needs no poll) or, with pushesResume false, one
// that must be polled for it.
class QuietIdleInput final : public platform::IdleInput {
    Q_OBJECT
public:
    explicit QuietIdleInput(bool pushesResume = true)
        : m_pushesResume(pushesResume)
    {}

    Abilities abilities() const override { return {true, true, m_pushesResume, QString()}; }
    double secondsSinceInput(const platform::InputFilter&) const override { return m_age; }
    void refreshDevices() override {}
    void watchForResume(const platform::InputFilter&) override { m_watching = m_pushesResume; }
    void stopWatching() override { m_watching = false; }
    double systemIdleTimeout() const override { return 0; }
    QString describeSources() const override { return QStringLiteral("bench"); }

    // Someone comes back to the machine.
    void touch()
    {
        m_age = 0;
        if (m_watching) {
            m_watching = false;
            emit inputResumed();
        }
    }

private:
    bool m_pushesResume;
    bool m_watching = false;
    double m_age = std::numeric_limits<double>::infinity();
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
