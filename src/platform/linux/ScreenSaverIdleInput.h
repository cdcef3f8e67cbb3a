#pragma once

#include "platform/IdleInput.h"
#include "platform/linux/DesktopIdleDelay.h"

#include <QDBusConnection>
#include <memory>

namespace vespera::platform {

// The session's idle time from org.freedesktop.ScreenSaver.GetSessionIdleTime (KDE's screen
// locker answers it, in milliseconds), read when asked. It pushes nothing, so a wake from dark
// is found by the monitor's own polling, and it cannot tell one kind of input from another.
class ScreenSaverIdleInput final : public IdleInput {
    Q_OBJECT

public:
    static inline const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");

    ScreenSaverIdleInput(QDBusConnection session, std::unique_ptr<DesktopIdleDelay> delay,
                         QObject* parent = nullptr);
    ~ScreenSaverIdleInput() override;

    // True when GetSessionIdleTime answers on this bus (GNOME's service of that name does not).
    static bool isAvailable(const QDBusConnection& session);

    Abilities abilities() const override;
    double secondsSinceInput(const InputFilter& filter) const override;
    void refreshDevices() override {}
    void watchForResume(const InputFilter&) override {}
    void stopWatching() override {}
    double systemIdleTimeout() const override;
    QString describeSources() const override;

private:
    QDBusConnection m_session;
    std::unique_ptr<DesktopIdleDelay> m_delay;
};

} // namespace vespera::platform
