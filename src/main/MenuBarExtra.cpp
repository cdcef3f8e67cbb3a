#include "MenuBarExtra.h"

#include "app/AppState.h"
#include "app/UpdateReminder.h"
#include "engine/KeyboardBrightnessController.h"
#include "main/OnDemandWindow.h"
#include "main/TrayBackground.h"
#include "platform/Platform.h"
#include "platform/Scheduler.h"
#include "ui/panel/MenuBarContentDelegate.h"
#include "ui/panel/MenuBarContentView.h"
#include "ui/panel/MenuBarIcon.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QVBoxLayout>
#include <QWidget>

Q_LOGGING_CATEGORY(lcMenuBar, "com.vesp.MenuBar", QtInfoMsg)

namespace vespera {

MenuBarExtra::MenuBarExtra(AppState& appState, MenuBarContentDelegate& delegate,
                           platform::Updater* updater, UpdateReminder& updateReminder,
                           std::function<void()> quit, QObject* parent)
    : QObject(parent)
    , m_appState(appState)
    , m_delegate(delegate)
    , m_updater(updater)
    , m_updateReminder(updateReminder)
    , m_quit(std::move(quit))
    , m_isTrayAvailable(&QSystemTrayIcon::isSystemTrayAvailable)
    , m_trayBackground(new TrayBackground(this))
{
    connect(m_trayBackground, &TrayBackground::changed, this, &MenuBarExtra::updateIcon);
    auto& controller = m_appState.brightnessController();
    connect(&controller, &KeyboardBrightnessController::isActiveChanged, this,
            &MenuBarExtra::updateIcon);
    connect(&m_updateReminder, &UpdateReminder::availableVersionChanged, this,
            &MenuBarExtra::updateIcon);
}

MenuBarExtra::~MenuBarExtra()
{
    // The panel has no parent widget, so nothing else deletes it; the QPointer is null if it is
    // already gone.
    delete m_panelWindow;
}

bool MenuBarExtra::hasTray() const
{
    return m_tray != nullptr;
}

void MenuBarExtra::show()
{
    if (m_isTrayAvailable()) {
        showTray();
        return;
    }
    qCInfo(lcMenuBar) << "No system tray is running; showing the panel in a window";
    ensurePanelWindow(false)->show();
    m_trayWatch = m_appState.platform().scheduler.repeating(
        kTrayCheckInterval, kTrayCheckInterval, kTrayCheckInterval / 2, [this] { lookForTray(); });
}

void MenuBarExtra::lookForTray()
{
    if (!m_isTrayAvailable())
        return;
    // Stopped before showTray(), so a later tick cannot build a second icon and menu.
    m_trayWatch.cancel();
    qCInfo(lcMenuBar) << "A system tray appeared; the panel moves into it";
    // The window goes; the next opening builds the panel as a popup under the icon.
    if (m_panelWindow) {
        m_panelWindow->hide();
        m_panelWindow->deleteLater();
        // Cleared at once, as deleteLater() leaves the old window alive until the event loop runs:
        // ensurePanelWindow() would otherwise hand it out again instead of building a popup.
        m_panelWindow = nullptr;
    }
    showTray();
}

void MenuBarExtra::showTray()
{
    m_tray = std::make_unique<QSystemTrayIcon>();
    m_menu = std::make_unique<QMenu>();
    m_settingsAction =
        m_menu->addAction(QStringLiteral("Settings…"), this, [this] { showSettings(); });
    m_menu->addAction(QStringLiteral("Quit"), this, [this] { m_quit(); });
    for (const QPointer<OnDemandWindow>& window : std::as_const(m_windowItems))
        addWindowAction(window);
    m_tray->setContextMenu(m_menu.get());
    connect(m_tray.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger)
                    togglePanel();
            });
    updateIcon();
    m_tray->show();
    // The tray embeds the icon a moment after it is shown; only then can its background
    // be read.
    for (const double delay : {0.5, 2.0})
        m_appState.platform().scheduler.postAfter(delay, this, [this] { updateIcon(); });
}

void MenuBarExtra::addWindowItem(OnDemandWindow& window)
{
    m_windowItems.append(&window);
    if (m_menu)
        addWindowAction(&window);
}

void MenuBarExtra::addWindowAction(OnDemandWindow* window)
{
    if (!window)
        return;
    QPointer<OnDemandWindow> guarded(window);
    auto* action = new QAction(QStringLiteral("Show %1").arg(window->title()), m_menu.get());
    connect(action, &QAction::triggered, this, [guarded] {
        if (guarded)
            guarded->show();
    });
    // Above "Settings…", in the order the windows were offered.
    m_menu->insertAction(m_settingsAction, action);
}

void MenuBarExtra::updateIcon()
{
    // The signals are connected from construction on and can arrive before there is a tray.
    if (m_tray) {
        const MenuBarIcon icon(m_appState.brightnessController().isActive(),
                               m_updateReminder.hasAvailableVersion(),
                               MenuBarIconTone::glyph(m_trayBackground->tone(m_tray->geometry())));
        m_tray->setIcon(icon.icon());
        m_tray->setToolTip(icon.accessibilityLabel());
    }
}

void MenuBarExtra::togglePanel()
{
    if (m_panelWindow && m_panelWindow->isVisible()) {
        m_panelWindow->hide();
        return;
    }
    openPanel();
}

void MenuBarExtra::showSettings()
{
    m_appState.start();
    // The delegate must have the state first: without it SplashAppDelegate::showSettings() opens
    // no new window.
    m_delegate.setAppState(&m_appState);
    m_delegate.showSettings(m_updater);
}

void MenuBarExtra::openPanel()
{
    QWidget* window = ensurePanelWindow(hasTray());
    // Size first: popupPosition() centres the panel by its width and uses its height to choose
    // above or below.
    window->adjustSize();
    if (hasTray())
        window->move(popupPosition(window->size()));
    window->show();
    window->raise();
    window->activateWindow();
}

QWidget* MenuBarExtra::ensurePanelWindow(bool asPopup)
{
    if (m_panelWindow)
        return m_panelWindow;
    // A popup closes itself on a click outside it, as a menu-bar panel does.
    auto* window = new QWidget(nullptr, asPopup ? Qt::Popup | Qt::FramelessWindowHint : Qt::Window);
    window->setWindowTitle(QStringLiteral("Vespera"));
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(
        new MenuBarContentView(m_appState, m_delegate, m_updater, m_updateReminder, m_quit));
    layout->setSizeConstraint(QLayout::SetFixedSize);
    if (asPopup)
        window->installEventFilter(this);
    m_panelWindow = window;
    return window;
}

bool MenuBarExtra::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Hide && watched == m_panelWindow) {
        // Forgotten at once: a click on the icon that closed the popup opens a new one.
        m_panelWindow = nullptr;
        watched->deleteLater();
    }
    return QObject::eventFilter(watched, event);
}

QPoint MenuBarExtra::popupPosition(const QSize& size) const
{
    const QRect icon = m_tray ? m_tray->geometry() : QRect();
    // Some tray hosts report no geometry; the panel then opens at the pointer.
    const bool anchored = icon.isValid() && !icon.isEmpty();
    const QPoint anchor = anchored ? QPoint(icon.center().x(), icon.bottom()) : QCursor::pos();
    QScreen* screen = QGuiApplication::screenAt(anchor);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), size);

    QPoint top(anchor.x() - size.width() / 2, anchor.y() + kPopupGap);
    // A tray at the bottom of the screen: open above the icon instead.
    if (top.y() + size.height() > area.bottom())
        top.setY((anchored ? icon.top() : anchor.y()) - kPopupGap - size.height());
    // A 300-pixel-wide panel under an icon centred at x 1890 starts at 1740; with the area's right
    // edge at 1919 it is moved back to 1919 - 4 - 300 = 1615. The inner max keeps std::clamp's
    // upper bound from falling below the lower one when the panel is wider than the screen, so its
    // left edge stays visible.
    top.setX(
        std::clamp(top.x(), area.left() + kPopupGap,
                   std::max(area.left() + kPopupGap, area.right() - kPopupGap - size.width())));
    top.setY(
        std::clamp(top.y(), area.top() + kPopupGap,
                   std::max(area.top() + kPopupGap, area.bottom() - kPopupGap - size.height())));
    return top;
}

} // namespace vespera
