#pragma once

#include "platform/AppServices.h"
#include "platform/Platform.h"

#include <QObject>
#include <functional>
#include <memory>

namespace vespera {

class AppState;
class BacklightTechnique;
class MenuBarExtra;
class SplashAppDelegate;
class UpdateReminder;
namespace platform {
class Updater;
class UpdaterController;
} // namespace platform

// The application: owns the long-lived objects, in the order they come up, and the
// menu-bar scene, and the one way the program ends.
class VespApp final : public QObject {
    Q_OBJECT
public:
    // `terminate` ends the event loop, whatever the windows say.
    VespApp(const platform::Platform& platform, BacklightTechnique& technique,
            const platform::AppServices& services, std::function<void()> terminate,
            QObject* parent = nullptr);
    ~VespApp() override;

    // Built on first read, as the scene's icon needs it.
    AppState& appState();
    SplashAppDelegate& appDelegate() { return *m_appDelegate; }
    UpdateReminder& updateReminder() { return *m_updateReminder; }
    // Null when the machine has no update framework.
    platform::Updater* updater();
    MenuBarExtra* menuBarExtra() const { return m_menuBarExtra.get(); }

    // Builds the menu-bar scene, then lets the delegate finish launching.
    void launch();
    // The same with the machine's own windows shown in between, a turn of the event loop
    // after the icon: a start is waited on for its icon, and those windows take a while to
    // build. The delegate finishes after them, so the onboarding opens on top.
    void launch(std::function<void()> showMachineWindows);
    // Lets go of everything and ends the program: the panel's and the menu's "Quit", and
    // the termination signals. Only the first call acts.
    void quit();
    // After an installed update: starts the new process, then lets go (keeping the level
    // for the new process) and ends. When the new process cannot be started this one stays,
    // the relaunch marker is cleared and the failure logged; false then.
    bool relaunch(const std::function<bool()>& startNewProcess);

private:
    void showMenuBarExtra();

    platform::Platform m_platform;
    BacklightTechnique& m_technique;
    platform::AppServices m_services;
    std::function<void()> m_terminate;
    std::unique_ptr<AppState> m_appState;
    std::unique_ptr<SplashAppDelegate> m_appDelegate;
    std::unique_ptr<UpdateReminder> m_updateReminder;
    std::unique_ptr<platform::UpdaterController> m_updaterController;
    std::unique_ptr<MenuBarExtra> m_menuBarExtra;
    bool m_isEnding = false;
};

} // namespace vespera
