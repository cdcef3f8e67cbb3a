#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <vector>

// A dbus-daemon of the test's own (system or session type, allow-all policy) in a temporary
// directory, and the programs the test starts on it. Everything is stopped when it goes.
class PrivateBus {
public:
    enum class Type { system, session };
    explicit PrivateBus(Type type = Type::system);
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    // Empty when the bus is up; otherwise what went wrong.
    const QString& error() const { return m_error; }
    bool isRunning() const { return m_error.isEmpty(); }
    Type type() const { return m_type; }
    // This process's connection to the bus, the same one each time.
    QDBusConnection connection() const;
    // A new connection of this process to the bus.
    QDBusConnection connect();
    // An environment for child processes that names this bus as their system or session bus.
    QProcessEnvironment environment() const;

    // Starts a program on this bus. The process stays owned here.
    QProcess* start(const QString& program, const QStringList& arguments);
    // Stops one started program and waits for it to end.
    static void stop(QProcess* process);

    // python3-dbusmock serving a template on this bus; waits until the name is owned.
    QProcess* startMock(const QString& busName, const QString& templateName,
                        const QString& parametersJson = QStringLiteral("{}"));
    bool waitForName(const QString& busName, bool owned = true);

    // A blocking call on this bus, for the mocks' test hooks; the reply or the error.
    QDBusMessage call(const QString& busName, const QString& path, const QString& interface,
                      const QString& method, const QVariantList& arguments = {});
    // gdbus call from another connection (arguments in GVariant text); true when it worked.
    bool gdbusCall(const QString& busName, const QString& path, const QString& method,
                   const QStringList& arguments);

    // Why a needed program is missing (empty when all are there).
    static QString missingPrograms(const QStringList& programs);
    static QString missingDbusmock();

private:
    const Type m_type;
    QTemporaryDir m_dir;
    QString m_error;
    QString m_address;
    QString m_connectionName;
    QStringList m_connections;
    std::unique_ptr<QProcess> m_daemon;
    std::vector<std::unique_ptr<QProcess>> m_processes;
};
