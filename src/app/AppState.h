#pragma once

#include "app/AppVersion.h"
#include "platform/AppServices.h"
#include "platform/Platform.h"

#include <QObject>
#include <functional>
#include <memory>

namespace vespera {

class BacklightTechnique;
class KeyboardBrightnessController;
class PowerStateObserver;

// The application-wide state: the one brightness controller, the sleep and wake observer
// once the program has started, and whether the program launches at login.
//
// Construction only builds the controller and consumes the relaunch marker; everything that
// reaches the system waits for start(), which runs once (from the panel, or from the
// start-up task after an automatic-update relaunch). Main thread only, except the login-item
// registration, which runs in the background.
class AppState : public QObject {
    Q_OBJECT
    Q_PROPERTY(
        bool launchAtLogin READ launchAtLogin WRITE setLaunchAtLogin NOTIFY launchAtLoginChanged)
    Q_PROPERTY(bool hasLoadedLaunchAtLogin READ hasLoadedLaunchAtLogin NOTIFY
                   hasLoadedLaunchAtLoginChanged)

public:
    // Runs a task away from the main thread. The default starts a detached thread.
    using BackgroundRunner = std::function<void(std::function<void()>)>;
    static void runDetached(std::function<void()> task);

    AppState(const platform::Platform& platform, BacklightTechnique& technique,
             const platform::AppServices& services, BackgroundRunner runInBackground = runDetached,
             QObject* parent = nullptr);
    ~AppState() override;

    // Brings the program up; only the first call acts.
    void start();
    bool hasStarted() const { return m_hasStarted; }

    bool launchAtLogin() const { return m_launchAtLogin; }
    // A different value is handed to the login-item service (once started); the property
    // keeps the requested value whatever the service answers.
    void setLaunchAtLogin(bool value);
    bool hasLoadedLaunchAtLogin() const { return m_hasLoadedLaunchAtLogin; }

    KeyboardBrightnessController& brightnessController() { return *m_brightnessController; }
    const KeyboardBrightnessController& brightnessController() const
    {
        return *m_brightnessController;
    }
    // None until start(); the panel's Quit stops it.
    PowerStateObserver* powerObserver() const { return m_powerObserver.get(); }

    const AppVersion& appVersion() const { return m_appVersion; }
    const platform::Platform& platform() const { return m_platform; }
    const platform::AppServices& services() const { return m_services; }

signals:
    void launchAtLoginChanged();
    void hasLoadedLaunchAtLoginChanged();

private:
    void updateLaunchAtLogin();
    void runStartupTask(int savedLevel);

    platform::Platform m_platform;
    platform::AppServices m_services;
    BackgroundRunner m_runInBackground;
    AppVersion m_appVersion;
    std::unique_ptr<KeyboardBrightnessController> m_brightnessController;
    std::unique_ptr<PowerStateObserver> m_powerObserver;
    bool m_launchAtLogin = false;
    bool m_hasLoadedLaunchAtLogin = false;
    bool m_hasStarted = false;
};

} // namespace vespera
