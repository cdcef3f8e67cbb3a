#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <vector>

// A system bus of the test's own: a dbus-daemon with an allow-all policy in a temporary
// directory, and the programs the test starts on it. Everything is stopped when it goes.
class PrivateSystemBus {
public:
    PrivateSystemBus();
    ~PrivateSystemBus();
    PrivateSystemBus(const PrivateSystemBus&) = delete;
    PrivateSystemBus& operator=(const PrivateSystemBus&) = delete;

    // Empty when the bus is up; otherwise what went wrong.
    const QString& error() const { return m_error; }
    const QString& address() const { return m_address; }
    QDBusConnection connection() const;
    QString directory() const { return m_dir.path(); }

    // Starts a program with this bus as its system bus. The process stays owned here.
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

    // Lets the event loop run until the condition holds or the deadline passes.
    static bool waitUntil(const std::function<bool()>& condition, int timeoutMs = 5000);

    // Why a needed program is missing (empty when all are there).
    static QString missingPrograms(const QStringList& programs);
    static QString missingDbusmock();

private:
    QTemporaryDir m_dir;
    QString m_error;
    QString m_address;
    QString m_connectionName;
    std::unique_ptr<QProcess> m_daemon;
    std::vector<std::unique_ptr<QProcess>> m_processes;
};
