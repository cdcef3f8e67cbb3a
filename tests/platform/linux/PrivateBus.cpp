/*
 * Runs a dbus-daemon on a socket in a temporary directory, connects the test process to it and
 * starts other programs against it. The constructor does not throw: it stops at the first failure
 * and keeps the text, so callers check error() before using the bus. Child processes find the bus
 * through the address variable set by environment(). Mocks are started that way and then awaited
 * by name, while requests go out either on this process's shared connection or from a separate
 * gdbus process. Destruction stops the programs first and the daemon last.
 */
#include "PrivateBus.h"

#include "Poll.h"

#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>
#include <QUuid>
#include <atomic>

namespace {
// Debian's own interpreter has the dbusmock module; another python3 on PATH may not.
constexpr const char* kPython = "/usr/bin/python3";
// The limit for each single wait: a process start or exit, a name appearing, or a blocking call.
constexpr int kStartTimeoutMs = 10000;

// %1 is the bus type, %2 the directory in which the daemon creates its socket, and %3 an optional
// line for service directories. The daemon refuses names and messages that no rule allows, so
// without the allow lines a mock could not own its name or be called.
constexpr const char* kBusConfig =
    R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>%1</type>
  <listen>unix:dir=%2</listen>
  <auth>EXTERNAL</auth>
  %3
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_type="method_call"/>
    <allow send_type="signal"/>
    <allow send_type="method_return"/>
    <allow send_type="error"/>
    <allow receive_type="method_call"/>
    <allow receive_type="signal"/>
    <allow receive_type="method_return"/>
    <allow receive_type="error"/>
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
  </policy>
</busconfig>
)";
} // namespace

PrivateBus::PrivateBus(Type type)
    : m_type(type)
{
    // Qt keeps connections by name for the whole process. A number per instance keeps a second bus
    // from being handed the first one's connection.
    static std::atomic<int> serial{0};
    m_connectionName = QStringLiteral("private-bus-%1").arg(++serial);
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary directory");
        return;
    }
    const bool system = type == Type::system;
    const QString configPath = m_dir.filePath(QStringLiteral("bus.conf"));
    QFile config(configPath);
    // Only a session bus gets the standard service directories; on a system bus %3 becomes empty,
    // so no service files are configured for it.
    const QString text =
        QString::fromLatin1(kBusConfig)
            .arg(system ? QStringLiteral("system") : QStringLiteral("session"), m_dir.path(),
                 system ? QString() : QStringLiteral("<standard_session_servicedirs/>"));
    if (!config.open(QIODevice::WriteOnly) || config.write(text.toUtf8()) < 0) {
        m_error = QStringLiteral("cannot write the bus configuration");
        return;
    }
    // The daemon reads this file as it starts, so the buffered text has to be written out first.
    config.close();

    m_daemon = std::make_unique<QProcess>();
    m_daemon->setProcessChannelMode(QProcess::SeparateChannels);
    // With --nofork the daemon stays our direct child, so stop() can end it. --print-address=1
    // sends the address to standard output, apart from the error text.
    m_daemon->start(QStringLiteral("dbus-daemon"),
                    {QStringLiteral("--config-file=") + configPath, QStringLiteral("--nofork"),
                     QStringLiteral("--print-address=1")});
    if (!m_daemon->waitForStarted(kStartTimeoutMs)) {
        m_error = QStringLiteral("dbus-daemon did not start: ") + m_daemon->errorString();
        return;
    }
    // Waits in slices of 100 ms for a whole line, and gives up early when the daemon exits, for
    // example over a bad configuration.
    QDeadlineTimer deadline(kStartTimeoutMs);
    while (!m_daemon->canReadLine() && !deadline.hasExpired() &&
           m_daemon->state() != QProcess::NotRunning)
        m_daemon->waitForReadyRead(100);
    m_address = QString::fromUtf8(m_daemon->readLine()).trimmed();
    if (m_address.isEmpty()) {
        m_error = QStringLiteral("dbus-daemon printed no address: ") +
                  QString::fromUtf8(m_daemon->readAllStandardError());
        return;
    }
    // This first call opens the connection under m_connectionName; later calls of connection() get
    // the same one back.
    if (!connection().isConnected())
        m_error = QStringLiteral("cannot connect to the private bus: ") +
                  connection().lastError().message();
}

PrivateBus::~PrivateBus()
{
    // Last started, first stopped, so a program goes before those it may depend on, and the bus is
    // still up while they shut down.
    for (auto it = m_processes.rbegin(); it != m_processes.rend(); ++it)
        stop(it->get());
    m_processes.clear();
    QDBusConnection::disconnectFromBus(m_connectionName);
    for (const QString& name : m_connections)
        QDBusConnection::disconnectFromBus(name);
    // There is no daemon object when the constructor failed before creating it.
    if (m_daemon)
        stop(m_daemon.get());
}

QDBusConnection PrivateBus::connection() const
{
    // For a name that is already open, Qt returns the existing connection, so this does not
    // connect again.
    return QDBusConnection::connectToBus(m_address, m_connectionName);
}

QDBusConnection PrivateBus::connect()
{
    const QString name = QStringLiteral("test-bus-") + QUuid::createUuid().toString();
    // Remembered so that the destructor can close it; Qt would otherwise keep the connection under
    // its name.
    m_connections << name;
    return QDBusConnection::connectToBus(m_address, name);
}

QProcessEnvironment PrivateBus::environment() const
{
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(m_type == Type::system ? QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS")
                                              : QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                       m_address);
    // The mocks and daemons are not ours to check, and a sanitizer preload is not theirs.
    environment.remove(QStringLiteral("LD_PRELOAD"));
    return environment;
}

QProcess* PrivateBus::start(const QString& program, const QStringList& arguments)
{
    auto process = std::make_unique<QProcess>();
    // Has to be set before start(), since a process takes its environment when it is launched.
    process->setProcessEnvironment(environment());
    process->setProcessChannelMode(QProcess::SeparateChannels);
    process->start(program, arguments);
    process->waitForStarted(kStartTimeoutMs);
    // The vector holds pointers, so the returned QProcess stays in place when more programs are
    // added. It is valid until this bus is destroyed.
    m_processes.push_back(std::move(process));
    return m_processes.back().get();
}

void PrivateBus::stop(QProcess* process)
{
    if (process->state() == QProcess::NotRunning)
        return;
    // Asks politely first, then kills after 10 seconds. The second wait lets the killed process be
    // collected before its QProcess is deleted.
    process->terminate();
    if (!process->waitForFinished(kStartTimeoutMs)) {
        process->kill();
        process->waitForFinished(kStartTimeoutMs);
    }
}

QProcess* PrivateBus::startMock(const QString& busName, const QString& templateName,
                                const QString& parametersJson)
{
    QProcess* mock =
        start(QLatin1String(kPython),
              {QStringLiteral("-m"), QStringLiteral("dbusmock"),
               m_type == Type::system ? QStringLiteral("--system") : QStringLiteral("--session"),
               QStringLiteral("-t"), templateName, QStringLiteral("-p"), parametersJson});
    // On a timeout the caller gets null, but the process stays in m_processes and is stopped with
    // the others.
    if (!waitForName(busName))
        return nullptr;
    return mock;
}

bool PrivateBus::waitForName(const QString& busName, bool owned)
{
    auto bus = connection();
    // With owned false this waits for the name to disappear instead. It returns at once if the
    // state already matches.
    return pollUntil([&] { return bus.interface()->isServiceRegistered(busName).value() == owned; },
                     kStartTimeoutMs);
}

QDBusMessage PrivateBus::call(const QString& busName, const QString& path, const QString& interface,
                              const QString& method, const QVariantList& arguments)
{
    auto message = QDBusMessage::createMethodCall(busName, path, interface, method);
    message.setArguments(arguments);
    // Block does not run the event loop, so signals caused by the call are delivered only once the
    // caller runs it, usually through pollUntil. A timeout comes back as an error message.
    return connection().call(message, QDBus::Block, kStartTimeoutMs);
}

bool PrivateBus::gdbusCall(const QString& busName, const QString& path, const QString& method,
                           const QStringList& arguments)
{
    // The separate process has its own bus name, so the service sees a caller other than this
    // test.
    QProcess gdbus;
    gdbus.setProcessEnvironment(environment());
    gdbus.start(QStringLiteral("gdbus"),
                QStringList{QStringLiteral("call"),
                            m_type == Type::system ? QStringLiteral("--system")
                                                   : QStringLiteral("--session"),
                            QStringLiteral("-d"), busName, QStringLiteral("-o"), path,
                            QStringLiteral("-m"), method} +
                    arguments);
    // The exit status means something only after the process has finished; a failed start or a
    // timeout ends the check at the first term.
    return gdbus.waitForFinished(kStartTimeoutMs) && gdbus.exitStatus() == QProcess::NormalExit &&
           gdbus.exitCode() == 0;
}

QString PrivateBus::missingPrograms(const QStringList& programs)
{
    QStringList missing;
    for (const QString& program : programs) {
        // A name with a leading slash is tested as a file, others are searched for on PATH. With
        // two absent the result reads "missing: a b".
        const bool found = program.startsWith(QLatin1Char('/'))
                               ? QFile::exists(program)
                               : !QStandardPaths::findExecutable(program).isEmpty();
        if (!found)
            missing << program;
    }
    return missing.isEmpty() ? QString() : QStringLiteral("missing: ") + missing.join(u' ');
}

QString PrivateBus::missingDbusmock()
{
    if (!QFile::exists(QLatin1String(kPython)))
        return QStringLiteral("missing: /usr/bin/python3");
    QProcess check;
    // Importing the module is the real test, as the interpreter can be present without it.
    check.start(QLatin1String(kPython), {QStringLiteral("-c"), QStringLiteral("import dbusmock")});
    if (!check.waitForFinished(kStartTimeoutMs) || check.exitCode() != 0)
        return QStringLiteral("missing: python3-dbusmock (import dbusmock failed)");
    return {};
}
