#pragma once

#include "platform/TimerHandle.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QMenu;
class QSystemTrayIcon;

namespace vespera {

class AppState;
class MenuBarContentDelegate;
class OnDemandWindow;
class TrayBackground;
class UpdateReminder;
namespace platform {
class Updater;
}

// The icon in the menu bar (a tray icon) and the panel it opens. A left click opens the
// panel as a popup under the icon; a click outside closes it. A right click offers
// "Settings…" and "Quit", and above "Settings…" the machine's windows offered with
// addWindowItem. Without a tray host the panel lives in an ordinary window, and the tray is
// looked for again every few seconds: a tray host that starts after the program (a race at
// login) gets the icon, and the window goes.
class MenuBarExtra final : public QObject {
    Q_OBJECT
public:
    // Space between the icon and the top of the panel, and from the screen edges.
    static constexpr int kPopupGap = 4;
    // How often a missing tray is looked for, in seconds.
    static constexpr double kTrayCheckInterval = 2.0;

    // `quit` is the whole quit sequence, for the menu's and the panel's "Quit".
    MenuBarExtra(AppState& appState, MenuBarContentDelegate& delegate, platform::Updater* updater,
                 UpdateReminder& updateReminder, std::function<void()> quit,
                 QObject* parent = nullptr);
    ~MenuBarExtra() override;

    // Shows the icon (or, without a tray, the panel's window).
    void show();
    // Offers "Show <title>" in the menu for a window of the machine's, which the person may
    // have closed; it shows the window, built afresh if need be, and brings it to the front.
    void addWindowItem(OnDemandWindow& window);
    bool hasTray() const;
    // Whether a tray host is there; QSystemTrayIcon's answer unless a test sets another.
    void setTrayAvailableCheck(std::function<bool()> check)
    {
        m_isTrayAvailable = std::move(check);
    }
    // The panel's window while it exists. The popup is built at each opening and goes when it
    // closes, so a program left in the tray holds no panel.
    QWidget* panelWindow() const { return m_panelWindow; }
    void togglePanel();
    void openPanel();
    // Opening the settings counts as opening the program, as the panel's first showing does.
    void showSettings();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showTray();
    void lookForTray();
    void updateIcon();
    QWidget* ensurePanelWindow(bool asPopup);
    QPoint popupPosition(const QSize& size) const;
    void addWindowAction(OnDemandWindow* window);

    AppState& m_appState;
    MenuBarContentDelegate& m_delegate;
    platform::Updater* m_updater; // null without an update framework
    UpdateReminder& m_updateReminder;
    std::function<void()> m_quit;
    std::unique_ptr<QSystemTrayIcon> m_tray;
    std::unique_ptr<QMenu> m_menu;
    std::function<bool()> m_isTrayAvailable;
    platform::TimerHandle m_trayWatch;
    QPointer<QWidget> m_panelWindow;
    QList<QPointer<OnDemandWindow>> m_windowItems;
    QAction* m_settingsAction = nullptr;
    TrayBackground* m_trayBackground;
};

} // namespace vespera
