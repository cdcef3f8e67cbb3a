#include "OnDemandWindow.h"

#include <QEvent>

namespace vespera {

OnDemandWindow::OnDemandWindow(Factory make, QObject* parent)
    : QObject(parent)
    , m_make(std::move(make))
{}

OnDemandWindow::~OnDemandWindow()
{
    if (m_window) {
        m_window->removeEventFilter(this);
        delete m_window;
    }
}

bool OnDemandWindow::show()
{
    if (!m_window) {
        std::unique_ptr<QWidget> made = m_make ? m_make() : nullptr;
        if (!made)
            return false;
        m_window = made.release();
        m_window->installEventFilter(this);
        m_title = m_window->windowTitle();
        if (!m_geometry.isEmpty())
            m_window->restoreGeometry(m_geometry);
    }
    m_window->show();
    m_window->showNormal();
    m_window->raise();
    m_window->activateWindow();
    return true;
}

bool OnDemandWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Closed or hidden, not minimised (the window system's own hide): the window is let go
    // at once, so a show before it is deleted builds a new one instead of showing one that
    // is about to go. Where it was is kept for the next one.
    if (watched == m_window && event->type() == QEvent::Hide && !event->spontaneous()) {
        QWidget* closed = m_window;
        m_geometry = closed->saveGeometry();
        closed->removeEventFilter(this);
        m_window = nullptr;
        closed->deleteLater();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vespera
