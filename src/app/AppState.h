#pragma once

#include "app/AppVersion.h"
#include "app/LoginItemWorker.h"
#include "app/SystemNaming.h"
#include "platform/AppServices.h"
#include "platform/Platform.h"

#include <QObject>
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
// registration, which runs in order on a worker of its own.
class AppState : public QObject {
    Q_OBJECT
    Q_PROPERTY(
        bool launchAtLogin READ launchAtLogin WRITE setLaunchAtLogin NOTIFY launchAtLoginChanged)
    Q_PROPERTY(bool hasLoadedLaunchAtLogin READ hasLoadedLaunchAtLogin NOTIFY
                   hasLoadedLaunchAtLoginChanged)

public:
    AppState(const platform::Platform& platform, BacklightTechnique& technique,
             const platform::AppServices& services, QObject* parent = nullptr);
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
    // None until start(); quitting stops it.
    PowerStateObserver* powerObserver() const { return m_powerObserver.get(); }
    // The one worker that applies launch-at-login choices (the onboarding's too).
    LoginItemWorker& loginItemWorker() { return m_loginItemWorker; }

    // What the program lets go of before it ends. Quit leaves the level at 0, so the
    // backlight fades dark and the system's idle dimming comes back; a relaunch lets go the
    // same way but keeps the stored level for the new process to restore.
    enum class Ending { Quit, Relaunch };
    void prepareToEnd(Ending ending);

    const AppVersion& appVersion() const { return m_appVersion; }
    // How the texts name the system the program runs on.
    const SystemNaming& systemNaming() const { return m_systemNaming; }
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
    AppVersion m_appVersion;
    SystemNaming m_systemNaming;
    std::unique_ptr<KeyboardBrightnessController> m_brightnessController;
    std::unique_ptr<PowerStateObserver> m_powerObserver;
    LoginItemWorker m_loginItemWorker;
    bool m_launchAtLogin = false;
    bool m_hasLoadedLaunchAtLogin = false;
    bool m_hasStarted = false;
};

} // namespace vespera
