/*
 * Keeps the last known appearance and rereads it when the application palette changes, signalling
 * only if light and dark have swapped.
 */
#include "AppearanceWatcher.h"

#include <QCoreApplication>
#include <QEvent>

namespace vespera {

AppearanceWatcher::AppearanceWatcher(QObject* parent)
    : QObject(parent)
    , m_appearance(currentAppearance())
{
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

bool AppearanceWatcher::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == QCoreApplication::instance() &&
        event->type() == QEvent::ApplicationPaletteChange)
        refresh();
    return QObject::eventFilter(watched, event);
}

void AppearanceWatcher::refresh()
{
    const Appearance now = currentAppearance();
    if (now == m_appearance)
        return;
    // Stored before the signal, so slots that ask for the appearance get the new one.
    m_appearance = now;
    emit appearanceChanged();
}

} // namespace vespera
