/*
 * Builds the application's long-lived objects and takes them from launch to the end of the
 * program. Both launch() forms show the menu-bar item before the delegate finishes launching. Both
 * endings, quit() and relaunch(), set m_isEnding, prepare the state and then call the terminate
 * callback. That flag lets only one ending go through, and it also cancels a launch step still
 * waiting in the event loop.
 */
#include "VespApp.h"

#include "app/AppState.h"
#include "app/UpdateReminder.h"
#include "main/MenuBarExtra.h"
#include "main/SplashAppDelegate.h"
#include "platform/LogCategories.h"
#include "platform/Settings.h"
#include "platform/UpdateFramework.h"

#include <QLoggingCategory>
#include <QTimer>

Q_LOGGING_CATEGORY(lcQuit, "com.vesp.App", QtInfoMsg)

namespace vespera {

// Members are initialised in the order the header declares them, so the reminder must stay
// declared before the updater controller, which receives it for two roles.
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

platform::Updater* VespApp::updater()
{
    return m_updaterController ? &m_updaterController->updater() : nullptr;
}

void VespApp::showMenuBarExtra()
{
    m_menuBarExtra = std::make_unique<MenuBarExtra>(appState(), *m_appDelegate, updater(),
                                                    *m_updateReminder, [this] { quit(); });
    // The worker is handed over before either launch() lets the delegate finish launching.
    m_appDelegate->setLoginItemWorker(&appState().loginItemWorker());
    m_menuBarExtra->show();
}

void VespApp::launch()
{
    showMenuBarExtra();
    m_appDelegate->applicationDidFinishLaunching();
}

void VespApp::launch(std::function<void()> showMachineWindows)
{
    showMenuBarExtra();
    // Posted, so the event loop sends the icon to the display first.
    QTimer::singleShot(0, this, [this, show = std::move(showMachineWindows)] {
        // A quit can arrive between the posting and this turn; no window may then open.
        if (m_isEnding)
            return;
        show();
        m_appDelegate->applicationDidFinishLaunching();
    });
}

void VespApp::quit()
{
    if (m_isEnding)
        return;
    // Set before the calls below, so a quit() made from inside them returns at once.
    m_isEnding = true;
    qCInfo(lcQuit, "Quitting: letting go of the backlight");
    appState().prepareToEnd(AppState::Ending::Quit);
    m_terminate();
}

bool VespApp::relaunch(const std::function<bool()>& startNewProcess)
{
    if (m_isEnding)
        return false;
    // The new process starts before anything is let go: on failure m_isEnding is still false, and
    // a later quit() or relaunch() works as usual.
    if (!startNewProcess()) {
        // Left set, the marker would make the next ordinary launch light the backlight.
        m_platform.settings.clearRelaunchMarker();
        qCCritical(lcUpdates, "The relaunch after the update failed; staying open");
        return false;
    }
    m_isEnding = true;
    qCInfo(lcQuit, "Relaunched: letting go of the backlight, keeping the level");
    appState().prepareToEnd(AppState::Ending::Relaunch);
    m_terminate();
    return true;
}

} // namespace vespera
