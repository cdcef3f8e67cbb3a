#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <atomic>

namespace vespera::sim {

class VirtualScheduler;

// Runs a virtual clock in step with real time, so the program can live on the simulated Mac.
// The clock is brought up to date before every event the application handles (a click that
// starts a fade must see the current time) and whenever the next timer falls due; between
// timers nothing wakes up. A timer that may fire late by more than Qt's coarse timers err
// gets a coarse wake-up, so the system can merge it with other wake-ups.
class RealTimeDriver final : public QObject {
    Q_OBJECT
public:
    explicit RealTimeDriver(VirtualScheduler& scheduler, QObject* parent = nullptr);
    ~RealTimeDriver() override;

    // Qt's coarse timers fire within this share of their interval, early or late; from
    // kCoarseRoundingFrom seconds on they round to whole seconds.
    static constexpr double kCoarseError = 0.05;
    static constexpr double kCoarseRoundingFrom = 20.0;
    static constexpr double kCoarseRoundingError = 1.0;

    // Starts following real time from the clock's current reading.
    void start();

    // The type of wake-up for a timer due in `wait` seconds that may fire `leeway` late.
    static Qt::TimerType timerTypeFor(double wait, double leeway);
    // The wake-up armed for the next timer, if any.
    bool isArmed() const { return m_wakeup.isActive(); }
    Qt::TimerType wakeupType() const { return m_wakeup.timerType(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sync();
    void syncTo(double time);
    void wakeUp();
    void rearm();
    double realNow() const;

    VirtualScheduler& m_scheduler;
    QElapsedTimer m_elapsed;
    double m_base = 0;
    // The deadline the wake-up was armed for.
    double m_armedFor = 0;
    QTimer m_wakeup;
    bool m_inSync = false;
    std::atomic<bool> m_rearmQueued{false};
};

} // namespace vespera::sim
