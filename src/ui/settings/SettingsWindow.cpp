/*
 * Frames the settings view in a frameless window of fixed size and turns the ways to close it into
 * one request to the owner. The close button, the close event and the close and cancel keys go
 * through requestClose(), which posts a task that emits closeRequested(). Left presses that reach
 * the window itself start a system move.
 */
#include "SettingsWindow.h"

#include "SettingsView.h"
#include "WindowCloseButton.h"
#include "app/AppState.h"
#include "platform/Scheduler.h"
#include "platform/qt/QtApplicationWindows.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

namespace vespera {

std::unique_ptr<SettingsWindow> SettingsWindow::create(AppState& appState,
                                                       platform::Updater* updater)
{
    auto window = std::make_unique<SettingsWindow>(appState, updater);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // Centred in the area the system leaves free, not in the whole screen. Without a screen
        // the window keeps its default position.
        QRect frame(QPoint(), kWindowSize);
        frame.moveCenter(screen->availableGeometry().center());
        window->move(frame.topLeft());
    }
    return window;
}

SettingsWindow::SettingsWindow(AppState& appState, platform::Updater* updater, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , m_scheduler(appState.platform().scheduler)
    , m_view(new SettingsView(appState, updater, this))
    , m_closeButton(new WindowCloseButton(this))
{
    setWindowTitle(kTitle);
    setFixedSize(kWindowSize);
    setPalette(SettingsView::darkPalette());
    setProperty(platform::QtApplicationWindows::kClassNameProperty, kWindowClassName);
    setProperty(platform::QtApplicationWindows::kControllerClassNameProperty, QString());

    // No layout is used: the size never changes, so placing the children once is enough. rect() is
    // right only after setFixedSize().
    m_view->setGeometry(rect());
    QRect button(QPoint(), m_closeButton->sizeHint());
    // For the 12 by 12 button and the centre (14, 14) this covers pixels 9 to 20 on both axes.
    button.moveCenter(kCloseButtonCentre);
    m_closeButton->setGeometry(button);
    m_closeButton->raise();
    connect(m_closeButton, &WindowCloseButton::clicked, this, &SettingsWindow::requestClose);
}

SettingsWindow::~SettingsWindow() = default;

bool SettingsWindow::windowShouldClose()
{
    emit closeRequested();
    return false;
}

void SettingsWindow::requestClose()
{
    // The task is bound to this window, and the answer of windowShouldClose() is dropped.
    m_scheduler.post(this, [this] { windowShouldClose(); });
}

void SettingsWindow::closeEvent(QCloseEvent* event)
{
    // The owner decides; it hides and releases the window.
    event->ignore();
    requestClose();
}

void SettingsWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Close) || event->matches(QKeySequence::Cancel)) {
        event->accept();
        requestClose();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SettingsWindow::mousePressEvent(QMouseEvent* event)
{
    // Presses nothing else took land here: the background moves the window.
    if (event->button() == Qt::LeftButton && windowHandle() != nullptr &&
        windowHandle()->startSystemMove()) {
        event->accept();
        return;
    }
    QWidget::mousePressEvent(event);
}

} // namespace vespera
