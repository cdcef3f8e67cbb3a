#include "RealTimeDriver.h"

#include "VirtualScheduler.h"

#include <QCoreApplication>
#include <algorithm>
#include <cmath>
#include <limits>

namespace vespera::sim {

RealTimeDriver::RealTimeDriver(VirtualScheduler& scheduler, QObject* parent)
    : QObject(parent)
    , m_scheduler(scheduler)
{
    m_wakeup.setSingleShot(true);
    connect(&m_wakeup, &QTimer::timeout, this, &RealTimeDriver::wakeUp);
}

RealTimeDriver::~RealTimeDriver()
{
    m_scheduler.setWorkAddedHandler({});
    if (auto* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

void RealTimeDriver::start()
{
    m_base = m_scheduler.uptime();
    m_elapsed.start();
    // Work may be added from other threads: hop to this object's thread, once per burst.
    m_scheduler.setWorkAddedHandler([this] {
        if (!m_rearmQueued.exchange(true))
            QMetaObject::invokeMethod(
                this, [this] { sync(); }, Qt::QueuedConnection);
    });
    if (auto* app = QCoreApplication::instance())
        app->installEventFilter(this);
    sync();
}

double RealTimeDriver::realNow() const
{
    return m_base + static_cast<double>(m_elapsed.nsecsElapsed()) / 1e9;
}

bool RealTimeDriver::eventFilter(QObject* watched, QEvent* event)
{
    // Whatever a widget event triggers must start from the current time.
    if (!m_inSync && watched->isWidgetType())
        sync();
    return QObject::eventFilter(watched, event);
}

Qt::TimerType RealTimeDriver::timerTypeFor(double wait, double leeway)
{
    const double error = wait < kCoarseRoundingFrom ? wait * kCoarseError : kCoarseRoundingError;
    return error <= leeway ? Qt::CoarseTimer : Qt::PreciseTimer;
}

void RealTimeDriver::wakeUp()
{
    // A coarse wake-up may come a little early; the timer it was armed for is due all the
    // same, as on a coarse Qt timer. The clock then waits for real time to catch up.
    const bool coarse = m_wakeup.timerType() == Qt::CoarseTimer;
    syncTo(coarse ? std::max(realNow(), m_armedFor) : realNow());
}

void RealTimeDriver::sync()
{
    syncTo(realNow());
}

void RealTimeDriver::syncTo(double time)
{
    if (m_inSync)
        return; // a callback ran a nested event loop
    m_inSync = true;
    m_rearmQueued = false;
    m_scheduler.advance(std::max(0.0, time - m_scheduler.uptime()));
    m_inSync = false;
    rearm();
}

void RealTimeDriver::rearm()
{
    const auto next = m_scheduler.nextTimer();
    if (!next) {
        m_wakeup.stop();
        return;
    }
    // Every widget event syncs: a wake-up already armed for this deadline stays as it is.
    if (m_wakeup.isActive() && m_armedFor == next->deadline)
        return;
    const double wait = std::max(0.0, next->deadline - realNow());
    const double ms =
        std::min(std::ceil(wait * 1000.0), static_cast<double>(std::numeric_limits<int>::max()));
    m_armedFor = next->deadline;
    m_wakeup.setTimerType(timerTypeFor(wait, next->leeway));
    m_wakeup.start(static_cast<int>(ms));
}

} // namespace vespera::sim
