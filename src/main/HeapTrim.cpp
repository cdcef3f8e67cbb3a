/*
 * Runs the trim function after a quiet spell: each top-level window that hides or is about to be
 * deleted starts the single-shot timer over, so a burst of closings ends in one trim.
 */
#include "HeapTrim.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace vespera {

HeapTrim::HeapTrim(std::function<void()> trim, std::chrono::milliseconds quiet, QObject* parent)
    : QObject(parent)
    , m_trim(std::move(trim))
{
    m_quiet.setSingleShot(true);
    m_quiet.setInterval(quiet);
    m_quiet.setTimerType(Qt::VeryCoarseTimer);
    connect(&m_quiet, &QTimer::timeout, this, [this] {
        if (m_trim)
            m_trim();
    });
}

std::function<void()> HeapTrim::defaultTrim()
{
#ifdef __GLIBC__
    return [] { ::malloc_trim(0); };
#else
    return {};
#endif
}

void HeapTrim::watchApplication()
{
    QCoreApplication::instance()->installEventFilter(this);
    m_quiet.start();
}

bool HeapTrim::eventFilter(QObject* watched, QEvent* event)
{
    const auto type = event->type();
    // DeferredDelete arrives while the widget is still whole, so the cast works. Windows hiding at
    // 0 and 1500 ms share one wait, counted from the second.
    if (type == QEvent::Hide || type == QEvent::DeferredDelete) {
        const auto* widget = qobject_cast<const QWidget*>(watched);
        if (widget && widget->isWindow())
            m_quiet.start();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vespera
