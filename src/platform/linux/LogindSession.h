#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

class QDBusVariant;

namespace vespera::platform {

// Our own login session in systemd-logind, as a writer of LED brightness: logind lets the
// owner of the seat's active session set it without root. Writes are asynchronous so a fade
// never waits on the bus; a refusal turns writing off until the session is active again, so
// nothing keeps asking.
class LogindSession : public QObject {
    Q_OBJECT

public:
    static constexpr const char* kService = "org.freedesktop.login1";

    // Looks the session up: the one this process belongs to, else the user's display session.
    explicit LogindSession(QDBusConnection bus, QObject* parent = nullptr);

    bool isFound() const { return !m_path.isEmpty(); }
    QString path() const { return m_path; }
    bool canWrite() const;
    // Why not, for the user; empty while writing is possible.
    QString unavailableReason() const;

    // Sends Session.SetBrightness("leds", name, value); false when writing is off. written()
    // follows once logind has done it.
    bool setBrightness(const QString& ledName, int value);

signals:
    void written(int value);
    void availabilityChanged();

private slots:
    void onPropertiesChanged(const QString& interface, const QVariantMap& changed,
                             const QStringList& invalidated);

private:
    QString findSessionPath();
    void readActive();
    void setActive(bool active);
    void refuse(const QString& message);

    QDBusConnection m_bus;
    QString m_path;
    bool m_active = false;
    // The last refusal, for the user; cleared when the session becomes active.
    QString m_refusal;
};

} // namespace vespera::platform
