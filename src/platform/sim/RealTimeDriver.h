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
// timers nothing wakes up.
class RealTimeDriver final : public QObject {
    Q_OBJECT
public:
    explicit RealTimeDriver(VirtualScheduler& scheduler, QObject* parent = nullptr);
    ~RealTimeDriver() override;

    // Starts following real time from the clock's current reading.
    void start();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void sync();
    void rearm();
    double realNow() const;

    VirtualScheduler& m_scheduler;
    QElapsedTimer m_elapsed;
    double m_base = 0;
    QTimer m_wakeup;
    bool m_inSync = false;
    std::atomic<bool> m_rearmQueued{false};
};

} // namespace vespera::sim
