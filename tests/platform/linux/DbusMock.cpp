/*
 * Runs python-dbusmock as a child process on a private bus and talks to it over a connection of
 * its own. Both public ways of creating a mock end in the private constructor, which starts the
 * process and waits for its bus name. Callers check isReady before using call or emitSignal, and
 * the destructor stops the process.
 */
#include "DbusMock.h"

#include "Poll.h"
#include "PrivateBus.h"

#include <QDBusConnectionInterface>

DbusMock::DbusMock(PrivateBus& bus, const QString& busName, const QString& templateName,
                   const QString& parameters)
    : DbusMock(bus, busName, [&] {
        // Built in a lambda called on the spot, because a delegating constructor has no body in
        // which to prepare arguments first.
        QStringList arguments{QStringLiteral("--template"), templateName};
        if (!parameters.isEmpty())
            arguments << QStringLiteral("-p") << parameters;
        return arguments;
    }())
{}

DbusMock DbusMock::plain(PrivateBus& bus, const QString& busName, const QString& path,
                         const QString& interface)
{
    return DbusMock(bus, busName, QStringList{busName, path, interface});
}

DbusMock::DbusMock(PrivateBus& bus, const QString& busName, const QStringList& arguments)
    : m_busName(busName)
    , m_connection(bus.connect())
    , m_process(new QProcess)
{
    QStringList all{QStringLiteral("-m"), QStringLiteral("dbusmock")};
    if (bus.type() == PrivateBus::Type::system)
        all << QStringLiteral("--system");
    m_process->setProcessEnvironment(bus.environment());
    m_process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_process->setStandardOutputFile(QProcess::nullDevice());
    // Debian's own interpreter has the module; another python3 on PATH may not.
    m_process->start(QStringLiteral("/usr/bin/python3"), all + arguments);
    // Waiting ends when the name appears, the process exits or 10 seconds pass. The second state
    // check turns an early exit into not ready.
    m_ready = pollUntil(
                  [&] {
                      return m_process->state() == QProcess::NotRunning ||
                             m_connection.interface()->isServiceRegistered(m_busName).value();
                  },
                  10000) &&
              m_process->state() != QProcess::NotRunning;
}

// Emptying the other pointer leaves one owner; otherwise both destructors would stop and delete
// the same process.
DbusMock::DbusMock(DbusMock&& other) noexcept
    : m_busName(std::move(other.m_busName))
    , m_connection(other.m_connection)
    , m_process(std::exchange(other.m_process, nullptr))
    , m_ready(other.m_ready)
{}

DbusMock::~DbusMock()
{
    if (!m_process)
        return;
    // Asks first and kills after 2 seconds. The last wait lets the process end before its QProcess
    // is deleted.
    m_process->terminate();
    if (!m_process->waitForFinished(2000))
        m_process->kill();
    m_process->waitForFinished(2000);
    delete m_process;
}

QDBusMessage DbusMock::call(const QString& path, const QString& interface, const QString& method,
                            const QVariantList& arguments)
{
    auto message = QDBusMessage::createMethodCall(m_busName, path, interface, method);
    message.setArguments(arguments);
    return m_connection.call(message, QDBus::Block, 5000);
}

void DbusMock::emitSignal(const QString& path, const QString& interface, const QString& name,
                          const QString& signature, const QVariantList& arguments)
{
    // The signal's arguments travel nested as one list, the fourth parameter of EmitSignal.
    call(path, QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("EmitSignal"),
         {interface, name, signature, arguments});
}

QString DbusMock::ownTemplate(const QString& fileName)
{
    return QStringLiteral(VESPERA_TEST_MOCKS_DIR "/") + fileName;
}
