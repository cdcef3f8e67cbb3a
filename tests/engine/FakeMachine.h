#pragma once

#include "platform/IdleInput.h"
#include "platform/KeyboardBacklight.h"
#include "platform/PowerEvents.h"

#include <limits>
#include <vector>

namespace vespera {

// A keyboard LED as a test scripts it: its range, whether it may be written, and what it
// shows. Like UPower, it may label every change, ours too, as made elsewhere.
class FakeKeyboardBacklight final : public platform::KeyboardBacklight {
    Q_OBJECT
public:
    using Origin = platform::KeyboardBacklight::ChangeOrigin;

    explicit FakeKeyboardBacklight(int max, int value = 0)
        : m_max(max)
        , m_value(value)
    {}

    bool isPresent() const override { return m_present && m_max > 0; }
    QString name() const override { return QStringLiteral("test::kbd_backlight"); }
    int maxBrightness() const override { return m_max; }
    bool canWrite() const override { return m_canWrite; }
    QString writerName() const override { return m_canWrite ? QStringLiteral("Test") : QString(); }
    QString unavailableReason() const override { return m_reason; }
    bool setBrightness(int raw) override
    {
        ++m_writeCalls;
        if (!m_canWrite)
            return false;
        m_value = std::clamp(raw, 0, m_max);
        writes.push_back(m_value);
        if (echoesHeld)
            m_heldEchoes.push_back(m_value);
        else
            emit brightnessChanged(m_value, Origin::ours);
        return true;
    }
    // The answers to writes held so far arrive now, in order (a slow bus).
    void releaseEchoes()
    {
        std::vector<int> echoes;
        echoes.swap(m_heldEchoes);
        for (int value : echoes)
            emit brightnessChanged(value, Origin::ours);
    }
    std::size_t heldEchoes() const { return m_heldEchoes.size(); }
    std::optional<int> brightness() override { return m_value; }

    // The brightness keys: a change announced as made elsewhere.
    void pressKeysTo(int raw)
    {
        m_value = raw;
        emit brightnessChanged(raw, Origin::elsewhere);
    }
    // A change nobody announces (a direct write to the LED).
    void changeSilently(int raw) { m_value = raw; }
    void refuseWrites(const QString& reason)
    {
        m_canWrite = false;
        m_reason = reason;
        emit availabilityChanged();
    }

    // The service that serves the LED stops, then comes back finding it at raw.
    void serviceStops()
    {
        m_present = false;
        emit availabilityChanged();
    }
    void serviceReturns(int raw)
    {
        m_present = true;
        m_value = raw;
        emit availabilityChanged();
    }

    int value() const { return m_value; }
    int writeCalls() const { return m_writeCalls; }

    std::vector<int> writes;
    // Writes are answered at once unless held.
    bool echoesHeld = false;

private:
    int m_max;
    int m_value;
    bool m_canWrite = true;
    bool m_present = true;
    QString m_reason;
    int m_writeCalls = 0;
    std::vector<int> m_heldEchoes;
};

// Input whose age the test sets, with or without a pushed resume.
class FakeIdleInput final : public platform::IdleInput {
    Q_OBJECT
public:
    Abilities abilities() const override { return {false, false, pushesResume, QString()}; }
    double secondsSinceInput(const platform::InputFilter&) const override { return age; }
    void refreshDevices() override {}
    void watchForResume(const platform::InputFilter&) override { isWatching = true; }
    void stopWatching() override { isWatching = false; }
    double systemIdleTimeout() const override { return 0; }
    QString describeSources() const override { return QStringLiteral("test"); }

    void resume()
    {
        age = 0;
        if (isWatching) {
            isWatching = false;
            emit inputResumed();
        }
    }

    bool pushesResume = true;
    bool isWatching = false;
    double age = std::numeric_limits<double>::infinity();
};

// Power events nobody sends unless the test does.
class FakePowerEvents final : public platform::PowerEvents {
    Q_OBJECT
public:
    void setSleepDelayWanted(bool wanted) override { sleepDelayWanted = wanted; }
    platform::SleepReadiness delaySleep() override { return {}; }
    bool isDisplayAsleep() const override { return false; }
    bool reportsDisplaySleep() const override { return false; }
    QString describeSources() const override { return QStringLiteral("test"); }

    bool sleepDelayWanted = false;
};

} // namespace vespera
