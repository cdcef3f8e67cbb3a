#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// A dbus-daemon of our own (system or session type, allow-all policy) for one test.
class PrivateBus {
public:
    enum class Type { system, session };
    explicit PrivateBus(Type type);
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    bool isRunning() const { return !m_address.isEmpty(); }
    QString address() const { return m_address; }
    Type type() const { return m_type; }
    // A new connection of this process to the bus.
    QDBusConnection connect();
    // An environment for child processes that names this bus as their system or session bus.
    QProcessEnvironment environment() const;

private:
    const Type m_type;
    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_address;
    QStringList m_connections;
};
