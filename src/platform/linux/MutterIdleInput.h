#pragma once

#include "platform/IdleInput.h"
#include "platform/linux/DesktopIdleDelay.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <memory>

namespace vespera::platform {

// GNOME's idle monitor on the session bus (X11 and Wayland): the idle time from GetIdletime,
// and the first input after a quiet spell from a user-active watch. GNOME does not say which
// device the input came from, so every filter counts any input.
class MutterIdleInput final : public IdleInput {
    Q_OBJECT

public:
    static inline const QString kService = QStringLiteral("org.gnome.Mutter.IdleMonitor");

    // delay: the desktop's idle delay; may be null.
    MutterIdleInput(QDBusConnection session, std::unique_ptr<DesktopIdleDelay> delay,
                    QObject* parent = nullptr);
    ~MutterIdleInput() override;

    // True when the idle monitor answers on this bus.
    static bool isAvailable(const QDBusConnection& session);

    Abilities abilities() const override;
    double secondsSinceInput(const InputFilter& filter) const override;
    void refreshDevices() override {}
    void watchForResume(const InputFilter& filter) override;
    void stopWatching() override;
    double systemIdleTimeout() const override;
    QString describeSources() const override;

private slots:
    void onWatchFired(uint id);
    void onWatchAdded(const QDBusMessage& reply);
    void onWatchError(const QDBusError& error);

private:
    void removeWatch(uint id);

    QDBusConnection m_session;
    std::unique_ptr<DesktopIdleDelay> m_delay;
    bool m_watching = false;
    bool m_addInFlight = false;
    uint m_watchId = 0;
};

} // namespace vespera::platform
