#pragma once

#include <QString>
#include <functional>

namespace vespera::platform {

namespace notifications {
inline const QString kScreensDidSleep = QStringLiteral("NSWorkspaceScreensDidSleepNotification");
inline const QString kWillSleep = QStringLiteral("NSWorkspaceWillSleepNotification");
inline const QString kDidWake = QStringLiteral("NSWorkspaceDidWakeNotification");
inline const QString kScreensDidWake = QStringLiteral("NSWorkspaceScreensDidWakeNotification");
inline const QString kApplicationDidBecomeActive =
    QStringLiteral("NSApplicationDidBecomeActiveNotification");
} // namespace notifications

// A notification centre whose observers run on the main thread (the main operation queue).
class NotificationCenter {
public:
    using Token = quint64; // 0 is never a valid token

    virtual ~NotificationCenter() = default;
    virtual Token addObserver(const QString& name, std::function<void()> block) = 0;
    virtual void removeObserver(Token token) = 0;
};

} // namespace vespera::platform
