#pragma once

#include "platform/PowerEvents.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QString>
#include <QVariantMap>
#include <array>
#include <memory>

class QDBusServiceWatcher;

namespace vespera::platform {

// Sleep through systemd-logind on the system bus (a delay inhibitor and PrepareForSleep), and
// display sleep through the desktop's screen saver and GNOME's display power saving on the
// session bus.
class LinuxPowerEvents final : public PowerEvents {
    Q_OBJECT

public:
    LinuxPowerEvents(QDBusConnection system, QDBusConnection session, QObject* parent = nullptr);
    ~LinuxPowerEvents() override;

    void setSleepDelayWanted(bool wanted) override;
    SleepReadiness delaySleep() override;

    bool isDisplayAsleep() const override { return m_displayAsleep; }
    bool reportsDisplaySleep() const override;
    // Names the display's sleep sources only when there are some.
    QString describeSources() const override;

    // True while this object itself holds a logind delay lock (tokens handed out by
    // delaySleep() may hold the previous one a little longer).
    bool holdsSleepLock() const { return m_lock != nullptr; }

private slots:
    void onPrepareForSleep(bool start);
    void onInhibitReply(const QDBusMessage& reply);
    void onInhibitError(const QDBusError& error);
    void onGnomeScreenSaverActive(bool active);
    void onFreedesktopScreenSaverActive(bool active);
    void onDisplayConfigProperties(const QString& interface, const QVariantMap& changed,
                                   const QStringList& invalidated);

private:
    struct InhibitorFd;
    enum Source { gnomeScreenSaver, mutterDisplayConfig, freedesktopScreenSaver, sourceCount };
    struct SourceState {
        bool inUse = false;
        bool asleep = false;
    };

    void requestLock();
    void probe(Source source, bool blocking);
    void applyProbe(Source source, const QDBusMessage& reply);
    void setSourceAsleep(Source source, bool asleep);
    void updateDisplayState();

    QDBusConnection m_system;
    QDBusConnection m_session;
    bool m_wanted = false;
    bool m_requestInFlight = false;
    bool m_preparingForSleep = false;
    bool m_inWillSleep = false;
    QString m_lockStatus;
    std::shared_ptr<InhibitorFd> m_lock;

    std::array<SourceState, sourceCount> m_sources;
    bool m_displayAsleep = false;
    QDBusServiceWatcher* m_watcher = nullptr;
};

} // namespace vespera::platform
