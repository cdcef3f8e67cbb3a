#pragma once

#include "platform/Platform.h"

#include <QObject>
#include <QString>
#include <memory>

namespace vespera {

class BacklightTechnique;
class IdleOffMonitor;

// Turns the level the user picks into what the backlight shows, on any machine: the level
// scale (0 off, 1 to 10 below the system's own minimum, 11 to 26 the standard levels), the
// last level lit, going dark for inactivity and for sleep, and the restore after an
// automatic-update relaunch. How a level becomes light is the machine's technique.
//
// Main thread only.
class KeyboardBrightnessController : public QObject {
    Q_OBJECT
    Q_PROPERTY(int currentLevel READ currentLevel NOTIFY currentLevelChanged)
    Q_PROPERTY(bool isActive READ isActive NOTIFY isActiveChanged)
    Q_PROPERTY(QString activeBackendName READ activeBackendName NOTIFY activeBackendNameChanged)
    Q_PROPERTY(int lastActiveLevel READ lastActiveLevel NOTIFY lastActiveLevelChanged)
    Q_PROPERTY(bool isSuspendedForSleep READ isSuspendedForSleep NOTIFY isSuspendedForSleepChanged)
    Q_PROPERTY(bool isIdleOff READ isIdleOff NOTIFY isIdleOffChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY statusTextChanged)

public:
    static constexpr int kMinLevel = 0;
    static constexpr int kMaxLevel = 26;
    static constexpr int kMaxSubMinimumLevel = 10;
    static constexpr int kFirstStandardLevel = kMaxSubMinimumLevel + 1;

    // `systemName`: how the log names the system whose inactivity time is followed
    // ("macOS"); empty, the default, where it has no name of its own.
    KeyboardBrightnessController(const platform::Platform& platform, BacklightTechnique& technique,
                                 QString systemName = QString(), QObject* parent = nullptr);
    ~KeyboardBrightnessController() override;

    void setLevel(int level);
    void restoreAfterRelaunch(int level);
    void reapply();
    void suspendForSleep();
    void resumeFromSleep();
    // Looks at the device again (the panel opens): a level set elsewhere is adopted.
    void refreshFromDevice();

    int currentLevel() const { return m_currentLevel; }
    bool isActive() const { return m_isActive; }
    QString activeBackendName() const { return m_activeBackendName; }
    int lastActiveLevel() const { return m_lastActiveLevel; }
    bool isSuspendedForSleep() const { return m_isSuspendedForSleep; }
    bool isIdleOff() const { return m_isIdleOff; }
    // Why no level can be set, for the panel; empty while the backlight can be driven.
    QString statusText() const { return m_statusText; }
    // Why `level` cannot be shown as it should on this machine, for the panel; empty when it
    // can.
    QString levelLimitation(int level) const;
    // The next level from `level` in `direction` (+1 or -1) that changes the light.
    int nextDistinctLevel(int level, int direction) const;

    IdleOffMonitor* idleMonitor() const { return m_idleMonitor.get(); }
    BacklightTechnique& technique() const { return m_technique; }

    // The brightness fraction a standard level stands for.
    static float standardBrightness(int level);

signals:
    void currentLevelChanged();
    void isActiveChanged();
    void activeBackendNameChanged();
    void lastActiveLevelChanged();
    void isSuspendedForSleepChanged();
    void isIdleOffChanged();
    void statusTextChanged();

private:
    void cancelAll();
    void turnOffForIdle();
    void wakeFromIdle();
    void adoptLevel(int level);
    void updateAvailability();

    void setCurrentLevel(int level);
    void setIsActive(bool active);
    void setLastActiveLevel(int level);
    void setIsSuspendedForSleep(bool suspended);
    void setIsIdleOff(bool idleOff);

    platform::Platform m_platform;
    BacklightTechnique& m_technique;
    int m_currentLevel = 0;
    bool m_isActive = false;
    QString m_activeBackendName = QStringLiteral("None");
    QString m_statusText;
    int m_lastActiveLevel = 1;
    bool m_isSuspendedForSleep = false;
    bool m_isIdleOff = false;
    std::unique_ptr<IdleOffMonitor> m_idleMonitor;
};

} // namespace vespera
