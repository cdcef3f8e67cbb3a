#include "HeapTrim.h"

#include "ui/kit/Symbols.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QThreadPool>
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

void HeapTrim::releaseMemory()
{
    Symbols::releaseOutlines();
    // Drops Qt's font cache, and with it every font engine no text in hand still uses: their
    // glyph caches and shaping tables, and the font files FreeType keeps mapped (most of what
    // text costs). Fonts and metrics held elsewhere find their engines again on next use.
    QFont::cleanup();
    // Idle pool threads end at once rather than after their expiry: each keeps a stack and a
    // heap arena. Qt's raster engine fills large areas on a pool of its own, which it parents
    // to the application; the trim runs between frames, when that pool has nothing to do.
    QList<QThreadPool*> pools{QThreadPool::globalInstance()};
    if (QCoreApplication* application = QCoreApplication::instance())
        pools += application->findChildren<QThreadPool*>(Qt::FindDirectChildrenOnly);
    for (QThreadPool* pool : pools)
        pool->waitForDone(0); // returns at once where a task still runs
#ifdef __GLIBC__
    ::malloc_trim(0);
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
