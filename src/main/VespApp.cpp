#include "VespApp.h"

#include "app/AppState.h"
#include "app/PowerStateObserver.h"
#include "app/UpdateReminder.h"
#include "engine/KeyboardBrightnessController.h"
#include "main/MenuBarExtra.h"
#include "main/SplashAppDelegate.h"
#include "platform/UpdateFramework.h"

namespace vespera {

VespApp::VespApp(const platform::Platform& platform, BacklightTechnique& technique,
                 const platform::AppServices& services, std::function<void()> terminate,
                 QObject* parent)
    : QObject(parent)
    , m_platform(platform)
    , m_technique(technique)
    , m_services(services)
    , m_terminate(std::move(terminate))
    , m_appDelegate(std::make_unique<SplashAppDelegate>(platform, services))
    , m_updateReminder(
          std::make_unique<UpdateReminder>(platform, services.windows, services.applicationCenter))
    , m_updaterController(services.updateFramework.makeStandardUpdaterController(
          true, *m_updateReminder, *m_updateReminder))
{}

// Members go in reverse order: the scene first, the updater before its delegate.
VespApp::~VespApp() = default;

AppState& VespApp::appState()
{
    if (!m_appState)
        m_appState = std::make_unique<AppState>(m_platform, m_technique, m_services);
    return *m_appState;
}

void VespApp::launch()
{
    m_menuBarExtra = std::make_unique<MenuBarExtra>(
        appState(), *m_appDelegate, m_updaterController->updater(), *m_updateReminder,
        [this] { quit(); }, m_terminate);
    m_menuBarExtra->show();
    m_appDelegate->applicationDidFinishLaunching();
}

void VespApp::quit()
{
    AppState& state = appState();
    if (auto* observer = state.powerObserver())
        observer->stopObserving();
    state.brightnessController().setLevel(0);
    m_terminate();
}

} // namespace vespera
