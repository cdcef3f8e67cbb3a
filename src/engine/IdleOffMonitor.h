#pragma once

#include "platform/IdleInput.h"
#include "platform/TimerHandle.h"

#include <QObject>
#include <functional>
#include <optional>

namespace vespera {

namespace platform {
class Clock;
class Scheduler;
class Settings;
} // namespace platform

// Decides when the keyboard backlight goes off for inactivity and when it comes back.
// While lit it plans one check for the moment the timeout can next be reached (at most a
// minute away). While dark it waits for the input's pushed resume where the machine has one
// (no timer at all), and otherwise polls for input twenty times a second.
class IdleOffMonitor : public QObject {
    Q_OBJECT
    Q_PROPERTY(double systemTimeout READ systemTimeout NOTIFY systemTimeoutDidChange)

public:
    static constexpr double kDarkPollInterval = 0.05;
    static constexpr double kMaxCheckInterval = 60;
    static constexpr double kCheckLeeway = 0.05;
    static constexpr double kPollLeeway = 0.01;

    // `systemName`: what the log calls the system whose inactivity time is followed
    // ("macOS"); empty where it has no name of its own.
    IdleOffMonitor(platform::IdleInput& input, platform::Clock& clock,
                   platform::Scheduler& scheduler, platform::Settings& settings, QString systemName,
                   QObject* parent = nullptr);
    ~IdleOffMonitor() override;

    void setOnIdle(std::function<void()> callback);
    void setOnActivity(std::function<void()> callback);

    void start();
    void stop();
    void settingsChanged(bool byUser);

    bool isDark() const;
    bool isWatching() const;
    double systemTimeout() const;
    std::optional<double> customTimeout() const; // "idleOffTimeout" if present and a number
    double effectiveTimeout() const;             // customTimeout or systemTimeout
    // What the machine's input can tell apart; the settings show the rest unavailable.
    platform::IdleInput::Abilities inputAbilities() const;

signals:
    void systemTimeoutDidChange();

private:
    void systemTimeoutChanged(double value); // the notification handler, on the main thread
    void scheduleCheck();
    void startTimer(double after, std::optional<double> repeating, std::function<void()> handler);
    void goDark(double idle);
    void wake();
    void pollWhileDark();
    void inputResumed();
    double secondsSinceActivity() const;
    platform::InputFilter filter() const;
    void refreshSystemTimeout();
    void setSystemTimeout(double value);
    bool wakeOnlyForKeystrokes() const;
    bool builtInKeyboardOnly() const;
    double now() const;

    QString m_systemName;
    std::function<void()> m_onIdle;
    std::function<void()> m_onActivity;
    double m_systemTimeout = 0;
    bool m_isDark = false;
    platform::IdleInput& m_input;
    platform::Clock& m_clock;
    platform::Scheduler& m_scheduler;
    platform::Settings& m_settings;
    platform::TimerHandle m_timer;
    bool m_isWatchingForResume = false;
    bool m_isWatching = false;
    double m_darkSince = 0;
    double m_lastLocalActivity = 0;
};

} // namespace vespera
