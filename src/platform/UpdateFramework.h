#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace vespera::platform {

// The application self-update framework as the program sees it. The framework's own
// identifiers: every window controller it creates has a class name starting with
// kUpdateWindowControllerPrefix, and it keeps its automatic-installation preference (a
// boolean) in the standard user defaults under kAutomaticInstallationDefaultsKey.
inline const QString kUpdateWindowControllerPrefix = QStringLiteral("VU");
inline const QString kAutomaticInstallationDefaultsKey = QStringLiteral("VUAutomaticallyUpdate");

struct UpdateItem {
    QString displayVersionString;
};

struct UpdateState {
    bool userInitiated = false;
};

// Callbacks of the updater itself. All arrive on the main thread.
class UpdaterDelegate {
public:
    virtual ~UpdaterDelegate() = default;

    // A downloaded update will be installed when the program quits. Invoking
    // immediateInstallHandler installs it at once and relaunches the program. Answer true
    // when the program will invoke the handler itself.
    virtual bool willInstallUpdateOnQuit(const UpdateItem& item,
                                         std::function<void()> immediateInstallHandler) = 0;
    // Comes before the process ends for a relaunch.
    virtual void updaterWillRelaunchApplication() = 0;
};

// Callbacks of the framework's standard user interface. All arrive on the main thread.
class UserDriverDelegate {
public:
    virtual ~UserDriverDelegate() = default;

    virtual bool supportsGentleScheduledUpdateReminders() const = 0;
    virtual bool standardUserDriverShouldHandleShowingScheduledUpdate(const UpdateItem& item,
                                                                      bool immediateFocus) = 0;
    virtual void standardUserDriverWillHandleShowingUpdate(bool handleShowingUpdate,
                                                           const UpdateItem& item,
                                                           const UpdateState& state) = 0;
    virtual void standardUserDriverDidReceiveUserAttention(const UpdateItem& item) = 0;
    virtual void standardUserDriverWillShowModalAlert() = 0;
    virtual void standardUserDriverWillFinishUpdateSession() = 0;
};

// The updater object handed to the panel and the settings window.
class Updater : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool automaticallyChecksForUpdates READ automaticallyChecksForUpdates WRITE
                   setAutomaticallyChecksForUpdates NOTIFY automaticallyChecksForUpdatesChanged)
    Q_PROPERTY(bool automaticallyDownloadsUpdates READ automaticallyDownloadsUpdates WRITE
                   setAutomaticallyDownloadsUpdates NOTIFY automaticallyDownloadsUpdatesChanged)

public:
    using QObject::QObject;

    // A user-initiated check; the framework shows its own update window.
    virtual void checkForUpdates() = 0;

    virtual bool automaticallyChecksForUpdates() const = 0;
    virtual void setAutomaticallyChecksForUpdates(bool value) = 0;
    virtual bool automaticallyDownloadsUpdates() const = 0;
    virtual void setAutomaticallyDownloadsUpdates(bool value) = 0;

signals:
    void automaticallyChecksForUpdatesChanged();
    void automaticallyDownloadsUpdatesChanged();
};

// The standard updater controller: owns the updater.
class UpdaterController {
public:
    virtual ~UpdaterController() = default;
    virtual Updater& updater() = 0;
};

// Makes the controller, as the program does once at launch. Both delegates must outlive
// the controller. A machine without an update framework makes none (null): the program then
// offers no update actions.
class UpdateFramework {
public:
    virtual ~UpdateFramework() = default;
    virtual std::unique_ptr<UpdaterController>
    makeStandardUpdaterController(bool startingUpdater, UpdaterDelegate& updaterDelegate,
                                  UserDriverDelegate& userDriverDelegate) = 0;
    // Why the machine has none, in a short phrase; empty where it has one. Where it has none
    // the views leave out the update settings, which nothing would read.
    virtual QString absenceReason() const { return {}; }
};

} // namespace vespera::platform
