/*
 * Holds a downloaded update's install action until the display sleeps, and manages how update
 * windows and notices reach the user. willInstallUpdateOnQuit stores the action, a display sleep
 * starts a delay, and the check after it runs the action only if the display is asleep at that
 * moment. Separately, the user-driver callbacks publish a version as available or raise the update
 * windows to the floating level, and the next activation of the program lowers them again.
 */
#include "app/UpdateReminder.h"

#include "platform/LogCategories.h"
#include "platform/PowerEvents.h"
#include "platform/Scheduler.h"
#include "platform/Settings.h"
#include "platform/UserDefaults.h"

#include <QPointer>

namespace vespera {

namespace {

const QString kAlertClassNameMark = QStringLiteral("Alert");

} // namespace

UpdateReminder::UpdateReminder(const platform::Platform& platform,
                               platform::ApplicationWindows& windows,
                               platform::NotificationCenter& applicationCenter, QObject* parent)
    : QObject(parent)
    , m_platform(platform)
    , m_windows(windows)
    , m_applicationCenter(applicationCenter)
{
    m_sleepObservation = connect(&m_platform.powerEvents, &platform::PowerEvents::displayDidSleep,
                                 this, &UpdateReminder::installWhileScreenSleeps);
    observeActivation();
}

UpdateReminder::~UpdateReminder()
{
    // Said out loud, so the machine stops watching for screen sleep on our behalf.
    disconnect(m_sleepObservation);
    // Zero stands for no registration, the value the field starts with.
    if (m_activeObserver != 0)
        m_applicationCenter.removeObserver(m_activeObserver);
}

void UpdateReminder::observeActivation()
{
    // The callback holds a guarded pointer, so a delivery that comes after this object is gone
    // does nothing.
    m_activeObserver =
        m_applicationCenter.addObserver(platform::notifications::kApplicationDidBecomeActive,
                                        [guard = QPointer<UpdateReminder>(this)] {
                                            if (guard)
                                                guard->lowerUpdateWindows();
                                        });
}

bool UpdateReminder::willInstallUpdateOnQuit(const platform::UpdateItem& item,
                                             std::function<void()> immediateInstallHandler)
{
    qCInfo(lcUpdates, "Update %s downloaded, installing the next time the screen sleeps",
           qUtf8Printable(item.displayVersionString));
    // Stored before the display is checked, because installWhileScreenSleeps does nothing while no
    // action is held.
    m_installNow = std::move(immediateInstallHandler);
    // Downloaded while the display already sleeps: no sleep notification will come.
    if (m_platform.powerEvents.isDisplayAsleep())
        installWhileScreenSleeps();
    return true;
}

void UpdateReminder::updaterWillRelaunchApplication()
{
    markRelaunch();
}

void UpdateReminder::markRelaunch()
{
    m_platform.settings.markRelaunchForAutomaticUpdate();
}

void UpdateReminder::installWhileScreenSleeps()
{
    if (!m_installNow)
        return;
    // Every sleep schedules its own check; the first to find the display asleep installs.
    m_platform.scheduler.postAfter(kInstallDelay, this, [this] { installIfScreenStillAsleep(); });
}

void UpdateReminder::installIfScreenStillAsleep()
{
    // Both conditions are read again after the delay. If the display has woken meanwhile, nothing
    // runs and the action stays stored for a later sleep.
    if (!m_installNow || !m_platform.powerEvents.isDisplayAsleep())
        return;
    qCInfo(lcUpdates, "Screen asleep, installing the update and relaunching");
    // Marked first, because the action relaunches the program and code after it may not run.
    markRelaunch();
    // A copy: the action relaunches the program and may replace what is stored here.
    const std::function<void()> install = m_installNow;
    install();
}

bool UpdateReminder::standardUserDriverShouldHandleShowingScheduledUpdate(
    const platform::UpdateItem& /*item*/, bool /*immediateFocus*/)
{
    // Scheduled updates are announced by the menu-bar icon, never by a window of their own.
    return false;
}

void UpdateReminder::standardUserDriverWillHandleShowingUpdate(bool handleShowingUpdate,
                                                               const platform::UpdateItem& item,
                                                               const platform::UpdateState& state)
{
    // A user-started check that the driver does not handle matches neither branch, so it neither
    // raises windows nor publishes a version.
    if (handleShowingUpdate)
        bringUpdateWindowsForward();
    else if (!state.userInitiated)
        setAvailableVersion(item.displayVersionString);
}

void UpdateReminder::standardUserDriverDidReceiveUserAttention(const platform::UpdateItem& /*item*/)
{
    setAvailableVersion(std::nullopt);
    bringUpdateWindowsForward();
}

void UpdateReminder::standardUserDriverWillShowModalAlert()
{
    bringUpdateWindowsForward();
}

void UpdateReminder::standardUserDriverWillFinishUpdateSession()
{
    setAvailableVersion(std::nullopt);
}

void UpdateReminder::setAvailableVersion(const std::optional<QString>& version)
{
    // An absent version and an empty string compare as different, so going from one to the other
    // still notifies.
    if (version == m_availableVersion)
        return;
    m_availableVersion = version;
    emit availableVersionChanged();
}

void UpdateReminder::bringUpdateWindowsForward()
{
    m_windows.activate();
    // The passes are queued together: the first runs 0.1 s after the call, the last at 50 × 0.1 =
    // 5 s, so windows that open in between are caught too.
    for (int pass = 1; pass <= kRaisingPasses; ++pass)
        m_platform.scheduler.postAfter(pass * kRaisingPassSpacing, this,
                                       [this] { raiseUpdateWindows(); });
}

void UpdateReminder::raiseUpdateWindows()
{
    for (const platform::WindowInfo& window : updateWindows(m_windows)) {
        // A window already floating is left alone, so the repeated passes neither reorder nor log
        // it again.
        if (window.level == platform::kFloatingWindowLevel)
            continue;
        m_windows.setLevel(window.id, platform::kFloatingWindowLevel);
        m_windows.orderFrontRegardless(window.id);
        // The framework goes by its class-name prefix.
        qCInfo(lcUpdates, "Raised %s window %s above other apps",
               qUtf8Printable(platform::kUpdateWindowControllerPrefix),
               qUtf8Printable(window.className));
    }
}

void UpdateReminder::lowerUpdateWindows()
{
    for (const platform::WindowInfo& window : updateWindows(m_windows)) {
        // Only windows at the floating level are lowered, so an ordinary activation does not
        // reorder the others or give them the key focus.
        if (window.level != platform::kFloatingWindowLevel)
            continue;
        m_windows.setLevel(window.id, platform::kNormalWindowLevel);
        m_windows.makeKeyAndOrderFront(window.id);
    }
}

QList<platform::WindowInfo>
UpdateReminder::updateWindows(const platform::ApplicationWindows& windows)
{
    QList<platform::WindowInfo> result;
    for (const platform::WindowInfo& window : windows.windows()) {
        if (!window.visible)
            continue;
        const bool fromFramework =
            !window.controllerClassName.isEmpty() &&
            window.controllerClassName.startsWith(platform::kUpdateWindowControllerPrefix);
        // Either test is enough. The second is case-sensitive and matches the mark anywhere in the
        // window's own class name, whatever its controller is.
        if (fromFramework || window.className.contains(kAlertClassNameMark))
            result.append(window);
    }
    return result;
}

} // namespace vespera
