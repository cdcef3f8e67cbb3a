#include "OnDemandWindow.h"

#include <QEvent>

namespace vespera {

OnDemandWindow::OnDemandWindow(Factory make, QObject* parent)
    : QObject(parent)
    , m_make(std::move(make))
{}

OnDemandWindow::~OnDemandWindow()
{
    delete m_window;
}

bool OnDemandWindow::show()
{
    if (!m_window) {
        std::unique_ptr<QWidget> made = m_make ? m_make() : nullptr;
        if (!made)
            return false;
        m_window = made.release();
        m_window->setAttribute(Qt::WA_DeleteOnClose);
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
    // Where it was last seen, for the next one.
    if (watched == m_window && event->type() == QEvent::Hide)
        m_geometry = m_window->saveGeometry();
    return QObject::eventFilter(watched, event);
}

} // namespace vespera
