#pragma once

#include "platform/UpdateFramework.h"

#include <functional>
#include <optional>

namespace vespera::platform {
class UserDefaults;
}

namespace vespera::sim {

class SimApplicationWindows;

// What ends the process and starts it again after an installation.
using RelaunchHook = std::function<void()>;

// The simulated update framework's updater and its controller in one. Tests (and the
// simulated Mac's window) script what the framework does; the delegates hear of it as
// they would from the real one. Its two settings live in the user defaults, the automatic
// downloads under the framework's automatic-installation key.
class SimUpdater final : public platform::Updater, public platform::UpdaterController {
    Q_OBJECT

public:
    static inline const QString kAutomaticChecksDefaultsKey =
        platform::kUpdateWindowControllerPrefix + QStringLiteral("EnableAutomaticChecks");
    static inline const QString kUpdateWindowController =
        platform::kUpdateWindowControllerPrefix + QStringLiteral("UpdateWindowController");
    static inline const QString kStatusWindowController =
        platform::kUpdateWindowControllerPrefix + QStringLiteral("StatusWindowController");
    static inline const QString kAlertWindowClass = QStringLiteral("NSAlertPanel");

    SimUpdater(platform::UserDefaults& defaults, SimApplicationWindows& windows,
               platform::UpdaterDelegate& updaterDelegate,
               platform::UserDriverDelegate& userDriverDelegate, RelaunchHook relaunch,
               bool startingUpdater);

    // --- the updater object ---
    platform::Updater& updater() override { return *this; }
    void checkForUpdates() override;
    bool automaticallyChecksForUpdates() const override;
    void setAutomaticallyChecksForUpdates(bool value) override;
    bool automaticallyDownloadsUpdates() const override;
    void setAutomaticallyDownloadsUpdates(bool value) override;

    void startUpdater() { m_started = true; }

    // --- scripting: what the framework does. Nothing reaches the delegates before the
    // updater has started; each answers false then. ---

    // The update a user-initiated check finds; none: the check finds nothing new.
    void setAvailableUpdate(std::optional<platform::UpdateItem> item) { m_available = item; }
    // An update finished downloading and will be installed on quit; the delegate gets an
    // immediate-installation action. Answers the delegate's answer.
    bool announceDownloadedUpdate(const platform::UpdateItem& item);
    // A found update is presented: gentle-reminder questions for a scheduled check, then
    // the will-handle callback; when the standard interface handles it, its update window
    // opens. Answers whether the standard interface handled it.
    bool presentUpdate(const platform::UpdateItem& item, const platform::UpdateState& state,
                       bool immediateFocus = false);
    void receiveUserAttention(const platform::UpdateItem& item);
    // The will-show callback, then an alert window (no controller) opens.
    quintptr showModalAlert();
    // The will-finish callback, then the framework's windows close.
    void finishUpdateSession();
    // Opens a window of the framework; the controller name is given the framework's prefix
    // when it lacks it. Returns the window's id.
    quintptr showUpdateWindow(const QString& controllerClassName = kUpdateWindowController,
                              const QString& windowClassName = QStringLiteral("NSWindow"));

    // --- records ---
    int checkCount() const { return m_checks; }
    // Set by the immediate-installation action, which runs at most once.
    std::optional<platform::UpdateItem> installedUpdate() const { return m_installed; }
    const QList<quintptr>& openWindows() const { return m_windowIds; }

private:
    void installAndRelaunch(const platform::UpdateItem& item);

    platform::UserDefaults& m_defaults;
    SimApplicationWindows& m_windows;
    platform::UpdaterDelegate& m_updaterDelegate;
    platform::UserDriverDelegate& m_userDriverDelegate;
    RelaunchHook m_relaunch;
    bool m_started;
    std::optional<platform::UpdateItem> m_available;
    std::optional<platform::UpdateItem> m_installed;
    int m_checks = 0;
    QList<quintptr> m_windowIds;
};

} // namespace vespera::sim
