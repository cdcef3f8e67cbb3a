/*
 * Plays the update framework's part: scripted calls drive the delegates and open or close windows
 * in the shared window list. A check counts itself, then either presents the available update or
 * opens the status window. Announcing a downloaded update hands the delegate an action that leads
 * to the relaunch hook. Until the updater is started, these calls reach no delegate. Windows
 * opened along the way are remembered by id until the session is finished.
 */
#include "SimUpdater.h"

#include "SimApplicationWindows.h"
#include "platform/UserDefaults.h"

#include <QPointer>

namespace vespera::sim {

using platform::UpdateItem;
using platform::UpdateState;

SimUpdater::SimUpdater(platform::UserDefaults& defaults, SimApplicationWindows& windows,
                       platform::UpdaterDelegate& updaterDelegate,
                       platform::UserDriverDelegate& userDriverDelegate, RelaunchHook relaunch,
                       bool startingUpdater)
    : m_defaults(defaults)
    , m_windows(windows)
    , m_updaterDelegate(updaterDelegate)
    , m_userDriverDelegate(userDriverDelegate)
    , m_relaunch(std::move(relaunch))
    , m_started(startingUpdater)
{}

bool SimUpdater::automaticallyChecksForUpdates() const
{
    return m_defaults.boolForKey(kAutomaticChecksDefaultsKey);
}

void SimUpdater::setAutomaticallyChecksForUpdates(bool value)
{
    // Compared before the write, since afterwards the getter would already read the new value.
    // Setting true over true still writes but emits nothing.
    const bool changed = automaticallyChecksForUpdates() != value;
    m_defaults.set(kAutomaticChecksDefaultsKey, value);
    if (changed)
        emit automaticallyChecksForUpdatesChanged();
}

bool SimUpdater::automaticallyDownloadsUpdates() const
{
    return m_defaults.boolForKey(platform::kAutomaticInstallationDefaultsKey);
}

void SimUpdater::setAutomaticallyDownloadsUpdates(bool value)
{
    const bool changed = automaticallyDownloadsUpdates() != value;
    m_defaults.set(platform::kAutomaticInstallationDefaultsKey, value);
    if (changed)
        emit automaticallyDownloadsUpdatesChanged();
}

void SimUpdater::checkForUpdates()
{
    // Counted even before the updater has started, so the count can exceed the checks that showed
    // something.
    ++m_checks;
    if (!m_started)
        return;
    if (m_available)
        presentUpdate(*m_available, UpdateState{true});
    else
        showUpdateWindow(kStatusWindowController); // "You're up to date"
}

bool SimUpdater::announceDownloadedUpdate(const UpdateItem& item)
{
    if (!m_started)
        return false;
    // The action may outlive the updater; it does nothing then.
    auto handler = [self = QPointer<SimUpdater>(this), item] {
        if (self)
            self->installAndRelaunch(item);
    };
    return m_updaterDelegate.willInstallUpdateOnQuit(item, std::move(handler));
}

void SimUpdater::installAndRelaunch(const UpdateItem& item)
{
    if (m_installed)
        return; // the process is already on its way out
    // Stored before the delegate and the hook run, so a second trigger from inside either one
    // stops at the guard above.
    m_installed = item;
    m_updaterDelegate.updaterWillRelaunchApplication();
    // The hook may end this object's life: take it out first and touch nothing after.
    const RelaunchHook relaunch = m_relaunch;
    if (relaunch)
        relaunch();
}

bool SimUpdater::presentUpdate(const UpdateItem& item, const UpdateState& state,
                               bool immediateFocus)
{
    if (!m_started)
        return false;
    // A user-initiated check always shows its result; a scheduled one asks first when the
    // program offers gentle reminders.
    bool handle = true;
    // The delegate is asked only about a scheduled update and only if it supports reminders;
    // otherwise handle stays true. If it answers false, the callback below still runs with false,
    // no window opens and the caller gets false.
    if (!state.userInitiated && m_userDriverDelegate.supportsGentleScheduledUpdateReminders())
        handle = m_userDriverDelegate.standardUserDriverShouldHandleShowingScheduledUpdate(
            item, immediateFocus);
    m_userDriverDelegate.standardUserDriverWillHandleShowingUpdate(handle, item, state);
    if (handle)
        showUpdateWindow();
    return handle;
}

void SimUpdater::receiveUserAttention(const UpdateItem& item)
{
    if (m_started)
        m_userDriverDelegate.standardUserDriverDidReceiveUserAttention(item);
}

quintptr SimUpdater::showModalAlert()
{
    if (!m_started)
        return 0;
    m_userDriverDelegate.standardUserDriverWillShowModalAlert();
    return showUpdateWindow(QString(), kAlertWindowClass);
}

void SimUpdater::finishUpdateSession()
{
    if (!m_started)
        return;
    m_userDriverDelegate.standardUserDriverWillFinishUpdateSession();
    // The callback above runs while the windows are still listed. Only windows that this updater
    // opened are removed.
    for (const quintptr id : std::as_const(m_windowIds))
        m_windows.removeWindow(id);
    m_windowIds.clear();
}

quintptr SimUpdater::showUpdateWindow(const QString& controllerClassName,
                                      const QString& windowClassName)
{
    platform::WindowInfo window;
    window.className = windowClassName;
    // An empty name stays empty, for a window without a controller, and a prefixed one is kept as
    // it is; FooController becomes the prefix followed by FooController.
    window.controllerClassName =
        controllerClassName.isEmpty() ||
                controllerClassName.startsWith(platform::kUpdateWindowControllerPrefix)
            ? controllerClassName
            : platform::kUpdateWindowControllerPrefix + controllerClassName;
    window.visible = true;
    window.level = platform::kNormalWindowLevel;
    const quintptr id = m_windows.addWindow(window);
    m_windowIds << id;
    return id;
}

} // namespace vespera::sim
