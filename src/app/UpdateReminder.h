#pragma once

#include "platform/ApplicationWindows.h"
#include "platform/NotificationCenter.h"
#include "platform/Platform.h"
#include "platform/UpdateFramework.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace vespera {

// The program's delegate to the self-update framework. It defers a downloaded update until
// the screen has been asleep for ten seconds, marks such relaunches so the next start
// restores the backlight level, publishes scheduled updates gently as availableVersion, and
// keeps the framework's windows above other applications until the program is next active.
// Main thread only.
class UpdateReminder : public QObject,
                       public platform::UpdaterDelegate,
                       public platform::UserDriverDelegate {
    Q_OBJECT
    // Empty while no update waits; hasAvailableVersion tells an empty version string apart.
    Q_PROPERTY(QString availableVersion READ availableVersionText NOTIFY availableVersionChanged)
    Q_PROPERTY(bool hasAvailableVersion READ hasAvailableVersion NOTIFY availableVersionChanged)

public:
    static constexpr double kInstallDelay = 10.0;      // seconds the screen must stay asleep
    static constexpr int kRaisingPasses = 50;          // catch windows opened after the call...
    static constexpr double kRaisingPassSpacing = 0.1; // ...over the next five seconds

    // `applicationCenter` tells when the program becomes the active application.
    UpdateReminder(const platform::Platform& platform, platform::ApplicationWindows& windows,
                   platform::NotificationCenter& applicationCenter, QObject* parent = nullptr);
    ~UpdateReminder() override;

    std::optional<QString> availableVersion() const { return m_availableVersion; }
    QString availableVersionText() const { return m_availableVersion.value_or(QString()); }
    bool hasAvailableVersion() const { return m_availableVersion.has_value(); }
    bool hasInstallAction() const { return static_cast<bool>(m_installNow); }

    // Activates the program and raises the framework's windows to the floating level now
    // and in the passes that follow.
    void bringUpdateWindowsForward();
    // The framework's windows on screen, and visible alerts of the program, in window order.
    static QList<platform::WindowInfo> updateWindows(const platform::ApplicationWindows& windows);

    // Updater delegate
    bool willInstallUpdateOnQuit(const platform::UpdateItem& item,
                                 std::function<void()> immediateInstallHandler) override;
    void updaterWillRelaunchApplication() override;

    // User-driver delegate
    bool supportsGentleScheduledUpdateReminders() const override { return true; }
    bool standardUserDriverShouldHandleShowingScheduledUpdate(const platform::UpdateItem& item,
                                                              bool immediateFocus) override;
    void standardUserDriverWillHandleShowingUpdate(bool handleShowingUpdate,
                                                   const platform::UpdateItem& item,
                                                   const platform::UpdateState& state) override;
    void standardUserDriverDidReceiveUserAttention(const platform::UpdateItem& item) override;
    void standardUserDriverWillShowModalAlert() override;
    void standardUserDriverWillFinishUpdateSession() override;

signals:
    void availableVersionChanged();

private:
    void installWhileScreenSleeps();
    void installIfScreenStillAsleep();
    void observeActivation();
    void raiseUpdateWindows();
    void lowerUpdateWindows();
    void setAvailableVersion(const std::optional<QString>& version);
    void markRelaunch();

    platform::Platform m_platform;
    platform::ApplicationWindows& m_windows;
    platform::NotificationCenter& m_applicationCenter;
    std::optional<QString> m_availableVersion;
    std::function<void()> m_installNow;
    platform::NotificationCenter::Token m_activeObserver = 0;
    QMetaObject::Connection m_sleepObservation;
};

} // namespace vespera
