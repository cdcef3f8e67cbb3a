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
class UpdaterController;
}

// The application: owns the long-lived objects, in the order they come up, and the
// menu-bar scene.
class VespApp final : public QObject {
    Q_OBJECT
public:
    VespApp(const platform::Platform& platform, BacklightTechnique& technique,
            const platform::AppServices& services, std::function<void()> terminate,
            QObject* parent = nullptr);
    ~VespApp() override;

    // Built on first read, as the scene's icon needs it.
    AppState& appState();
    SplashAppDelegate& appDelegate() { return *m_appDelegate; }
    UpdateReminder& updateReminder() { return *m_updateReminder; }
    platform::UpdaterController& updaterController() { return *m_updaterController; }
    MenuBarExtra* menuBarExtra() const { return m_menuBarExtra.get(); }

    // Builds the menu-bar scene, then lets the delegate finish launching.
    void launch();
    // Lets go of everything and ends the program: the panel's and the menu's "Quit".
    void quit();

private:
    platform::Platform m_platform;
    BacklightTechnique& m_technique;
    platform::AppServices m_services;
    std::function<void()> m_terminate;
    std::unique_ptr<AppState> m_appState;
    std::unique_ptr<SplashAppDelegate> m_appDelegate;
    std::unique_ptr<UpdateReminder> m_updateReminder;
    std::unique_ptr<platform::UpdaterController> m_updaterController;
    std::unique_ptr<MenuBarExtra> m_menuBarExtra;
};

} // namespace vespera
