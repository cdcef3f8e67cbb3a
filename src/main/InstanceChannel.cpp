#include "main/InstanceChannel.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <cerrno>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcInstance, "com.vesp.Instance", QtInfoMsg)

namespace vespera {

namespace {

constexpr mode_t privateMode = 0700;

// A directory that is ours alone: made with mode 0700, or found as a real directory (not a
// link) owned by us that nobody else can enter.
bool ensurePrivateDirectory(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), privateMode) != 0 && errno != EEXIST)
        return false;
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
           (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

bool isSameUser(QLocalSocket& socket)
{
    struct ucred peer {};
    socklen_t size = sizeof(peer);
    const auto fd = static_cast<int>(socket.socketDescriptor());
    if (fd < 0 || ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0)
        return false;
    return peer.uid == ::geteuid();
}

QByteArray encode(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<QJsonObject> decode(const QByteArray& line)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(line.trimmed(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

} // namespace

InstanceChannel::InstanceChannel(QString socketPath, QObject* parent)
    : QObject(parent)
    , m_socketPath(std::move(socketPath))
{}

InstanceChannel::~InstanceChannel()
{
    close();
}

QString InstanceChannel::defaultSocketPath()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    QString folder;
    if (QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir())
        folder = runtime + QStringLiteral("/vespera");
    else
        folder = QDir::tempPath() + QStringLiteral("/vespera-%1").arg(::geteuid());
    if (!ensurePrivateDirectory(folder)) {
        qCWarning(lcInstance, "%s is not a private folder of ours; starting without a handover",
                  qUtf8Printable(folder));
        return {};
    }
    return folder + QStringLiteral("/instance");
}

std::optional<QJsonObject> InstanceChannel::send(const QJsonObject& request) const
{
    if (m_socketPath.isEmpty())
        return std::nullopt;
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(answerTimeoutMs))
        return std::nullopt;
    socket.write(encode(request));
    if (!socket.waitForBytesWritten(answerTimeoutMs))
        return std::nullopt;
    QByteArray line;
    while (!line.contains('\n') && line.size() <= maxRequestBytes) {
        if (!socket.waitForReadyRead(answerTimeoutMs))
            break;
        line += socket.readAll();
    }
    return decode(line);
}

bool InstanceChannel::listen(Handler handler)
{
    if (m_socketPath.isEmpty() || m_server)
        return false;
    if (send(QJsonObject{{QStringLiteral("command"), QStringLiteral("ping")}}))
        return false;
    // Nobody answers: whatever is at the path was left by a program that ended.
    QLocalServer::removeServer(m_socketPath);
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(m_socketPath)) {
        qCWarning(lcInstance, "Cannot listen on %s: %s", qUtf8Printable(m_socketPath),
                  qUtf8Printable(server->errorString()));
        delete server;
        return false;
    }
    m_handler = std::move(handler);
    m_server = server;
    connect(m_server, &QLocalServer::newConnection, this, &InstanceChannel::accept);
    return true;
}

void InstanceChannel::close()
{
    if (!m_server)
        return;
    m_server->close();
    delete m_server;
    m_server = nullptr;
}

bool InstanceChannel::isListening() const
{
    return m_server && m_server->isListening();
}

void InstanceChannel::accept()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!isSameUser(*socket)) {
            qCWarning(lcInstance, "Refused a connection from another user");
            socket->abort();
            continue;
        }
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { answer(socket); });
        if (socket->bytesAvailable() > 0)
            answer(socket);
    }
}

void InstanceChannel::answer(QLocalSocket* socket)
{
    if (!socket->canReadLine()) {
        // A peer that sends an endless line is cut off, not buffered for ever.
        if (socket->bytesAvailable() > maxRequestBytes)
            socket->abort();
        return;
    }
    const QByteArray line = socket->readLine(maxRequestBytes + 1);
    const std::optional<QJsonObject> request = decode(line);
    QJsonObject reply;
    if (!request)
        reply = {{QStringLiteral("ok"), false},
                 {QStringLiteral("error"), QStringLiteral("not a request")}};
    else if (request->value(QStringLiteral("command")).toString() == QStringLiteral("ping"))
        reply = {{QStringLiteral("ok"), true}};
    else
        reply = m_handler(*request);
    socket->write(encode(reply));
    socket->disconnectFromServer();
}

} // namespace vespera
