#include "app/AppState.h"

#include "app/PowerStateObserver.h"
#include "engine/KeyboardBrightnessController.h"
#include "platform/LoginItemService.h"
#include "platform/Scheduler.h"
#include "platform/Settings.h"
#include "platform/SystemInfo.h"

#include <algorithm>
#include <limits>

namespace vespera {

AppState::AppState(const platform::Platform& platform, BacklightTechnique& technique,
                   const platform::AppServices& services, QObject* parent)
    : QObject(parent)
    , m_platform(platform)
    , m_services(services)
    , m_appVersion(services.bundle)
    , m_systemNaming(SystemNaming::of(services.system))
    , m_brightnessController(std::make_unique<KeyboardBrightnessController>(
          platform, technique, services.system.systemName()))
    , m_loginItemWorker(services.loginItem)
{
    // The level saved before an automatic-update relaunch; none after any other launch.
    platform::Settings& settings = m_platform.settings;
    const int savedLevel = settings.isRelaunchedForAutomaticUpdate() ? settings.level() : 0;
    // Consumed whatever it held, so a later ordinary launch never restores again.
    settings.clearRelaunchMarker();
    // After construction has returned, so whoever builds the state sees it first.
    m_platform.scheduler.post(this, [this, savedLevel] { runStartupTask(savedLevel); });
}

AppState::~AppState() = default;

void AppState::runStartupTask(int savedLevel)
{
    if (savedLevel <= 0)
        return;
    start();
    m_brightnessController->restoreAfterRelaunch(savedLevel);
}

void AppState::start()
{
    if (m_hasStarted)
        return;
    m_hasStarted = true;

    const platform::LoginItemStatus status = m_services.loginItem.status();
    // Loaded before the value is set, so an enabled item is registered once more; that
    // answer is ignored like any other.
    if (!m_hasLoadedLaunchAtLogin) {
        m_hasLoadedLaunchAtLogin = true;
        emit hasLoadedLaunchAtLoginChanged();
    }
    setLaunchAtLogin(status == platform::LoginItemStatus::Enabled);

    m_powerObserver = std::make_unique<PowerStateObserver>(*m_brightnessController, m_platform);
    m_powerObserver->startObserving();
}

void AppState::setLaunchAtLogin(bool value)
{
    if (value == m_launchAtLogin)
        return;
    m_launchAtLogin = value;
    emit launchAtLoginChanged();
    updateLaunchAtLogin();
}

void AppState::updateLaunchAtLogin()
{
    if (!m_hasLoadedLaunchAtLogin)
        return;
    // Failures are not shown: the switch keeps the value the user chose until the next
    // launch reloads the real status.
    m_loginItemWorker.request(m_launchAtLogin);
}

void AppState::prepareToEnd(Ending ending)
{
    if (m_powerObserver)
        m_powerObserver->stopObserving();
    if (ending == Ending::Quit)
        m_brightnessController->setLevel(0);
    else
        m_brightnessController->suspendForSleep(); // dark, the level kept for the new process
    m_loginItemWorker.drain();
}

} // namespace vespera
