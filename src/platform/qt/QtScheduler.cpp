#include "QtScheduler.h"

#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <limits>

namespace vespera::platform {

namespace {

// QTimer takes int milliseconds; longer delays are clamped instead of wrapping to "now".
int toMilliseconds(double seconds)
{
    const double ms = std::round(std::max(0.0, seconds) * 1000.0);
    return static_cast<int>(std::min(ms, static_cast<double>(std::numeric_limits<int>::max())));
}

// The token drives a QTimer that is a child of the scheduler; cancelling deletes it, so a
// cancelled timer can never fire. The scheduler's destruction deletes it too, so the token
// only ever reaches it through a guarded pointer: a handle may outlive its scheduler.
class QtTimerToken final : public TimerHandle::Token {
public:
    QtTimerToken(QObject* parent, const TimerSpec& timer, std::function<void()> fn)
        : m_timer(new QTimer(parent))
        , m_interval(timer.interval)
        , m_fn(std::move(fn))
    {
        const double leeway = timer.leeway;
        m_timer->setTimerType(leeway <= QtScheduler::kPreciseLeewayLimit ? Qt::PreciseTimer
                                                                         : Qt::CoarseTimer);
        m_timer->setSingleShot(true);
        m_timer->setInterval(toMilliseconds(timer.after));
        QObject::connect(m_timer.data(), &QTimer::timeout, m_timer.data(), [this] { fire(); });
        m_timer->start();
    }
    ~QtTimerToken() override { cancel(); }

    void cancel() override
    {
        if (m_timer) {
            m_timer->stop();
            m_timer->deleteLater();
            m_timer = nullptr;
        }
    }
    bool isActive() const override { return m_timer && m_timer->isActive(); }

private:
    void fire()
    {
        if (m_interval) {
            // The first deadline may differ from the period; switch to the period after it.
            m_timer->setSingleShot(false);
            m_timer->setInterval(toMilliseconds(*m_interval));
            if (!m_timer->isActive())
                m_timer->start();
        }
        auto fn = m_fn; // the callback may cancel this timer
        fn();
    }

    QPointer<QTimer> m_timer;
    std::optional<double> m_interval;
    std::function<void()> m_fn;
};

} // namespace

QtScheduler::QtScheduler(QObject* parent)
    : QObject(parent)
{}

TimerHandle QtScheduler::schedule(const TimerSpec& timer, std::function<void()> fn)
{
    return TimerHandle(std::make_shared<QtTimerToken>(this, timer, std::move(fn)));
}

void QtScheduler::post(std::function<void()> fn)
{
    QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection);
}

void QtScheduler::postAfter(double delay, std::function<void()> fn)
{
    QTimer::singleShot(toMilliseconds(delay), Qt::PreciseTimer, this, std::move(fn));
}

} // namespace vespera::platform
