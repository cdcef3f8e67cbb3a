#include "main/InstanceChannel.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcInstance, "com.vesp.Instance", QtInfoMsg)

namespace vespera {

namespace {

constexpr mode_t kPrivateMode = 0700;
constexpr mode_t kSocketMode = 0600;
constexpr int kPendingConnections = 16;
// A full queue of pending connections refuses for now, not for good.
constexpr int kConnectRetryMs = 10;
constexpr std::size_t kChunkBytes = 1024;

// A directory that is ours alone: made with mode 0700, or found as a real directory (not a
// link) owned by us that nobody else can enter.
bool ensurePrivateDirectory(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), kPrivateMode) != 0 && errno != EEXIST)
        return false;
    // EEXIST does not tell what is at the path, so it is examined whether or not mkdir made it.
    // lstat looks at a link itself, which then fails the directory test.
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0)
        return false;
    // Mode 0755 leaves 0055 under the mask and is refused; 0700 leaves 0 and passes.
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
           (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

// False when the path does not fit in a socket address.
bool addressFor(const QByteArray& path, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    const auto size = static_cast<std::size_t>(path.size());
    // One byte must stay free for the closing zero, which the cleared address already holds: with
    // a sun_path of 108 bytes the longest path is 107.
    if (size == 0 || size >= sizeof(address.sun_path))
        return false;
    std::memcpy(address.sun_path, path.constData(), size);
    return true;
}

const sockaddr* generic(const sockaddr_un& address)
{
    return reinterpret_cast<const sockaddr*>(&address);
}

// Whether `events` (or the end of the connection) came on `fd` before the deadline.
bool waitFor(int fd, short events, const QDeadlineTimer& deadline)
{
    for (;;) {
        // poll reports a hang-up or an error even when not asked, so true means the next call will
        // not block, not that it will succeed. After an interruption the wait resumes with the
        // time that is left.
        pollfd entry{fd, events, 0};
        const auto wait = static_cast<int>(std::max<qint64>(0, deadline.remainingTime()));
        const int ready = ::poll(&entry, 1, wait);
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

bool writeAll(int fd, const QByteArray& data, const QDeadlineTimer& deadline)
{
    qsizetype written = 0;
    while (written < data.size()) {
        // MSG_NOSIGNAL turns a vanished reader into an error return; otherwise SIGPIPE could end
        // the process. A short write moves `written` on and the loop sends the rest.
        const ssize_t n = ::send(fd, data.constData() + written,
                                 static_cast<std::size_t>(data.size() - written), MSG_NOSIGNAL);
        if (n > 0)
            written += n;
        else if (n < 0 && errno == EINTR)
            continue;
        else if (n < 0 && errno == EAGAIN && waitFor(fd, POLLOUT, deadline))
            continue;
        else
            return false;
    }
    return true;
}

// The answer's line (or as much of it as came) to `request`, or none when nobody listens.
std::optional<QByteArray> exchange(int fd, const sockaddr_un& address, const QByteArray& request)
{
    const QDeadlineTimer connecting(InstanceChannel::kAnswerTimeoutMs);
    // EAGAIN means the listener's queue is full, so it is tried again every 10 ms until the
    // timeout. Errors such as a missing file or a refused connection end the attempt at once.
    while (::connect(fd, generic(address), sizeof(address)) != 0) {
        if (errno == EINTR)
            continue;
        if (errno != EAGAIN || connecting.hasExpired())
            return std::nullopt;
        ::poll(nullptr, 0, kConnectRetryMs);
    }
    if (!writeAll(fd, request, QDeadlineTimer(InstanceChannel::kAnswerTimeoutMs)))
        return std::nullopt;
    QByteArray line;
    char chunk[kChunkBytes];
    while (!line.contains('\n') && line.size() <= InstanceChannel::kMaxRequestBytes) {
        // Each wait gets a new deadline, so the timeout limits the silence between two pieces and
        // not the whole answer.
        if (!waitFor(fd, POLLIN, QDeadlineTimer(InstanceChannel::kAnswerTimeoutMs)))
            break;
        const ssize_t n = ::recv(fd, chunk, sizeof(chunk), 0);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            break;
        line.append(chunk, n);
    }
    return line;
}

bool isSameUser(int fd)
{
    // The kernel supplies these credentials, so the check does not rest on anything the peer
    // sends.
    struct ucred peer {};
    socklen_t size = sizeof(peer);
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::geteuid();
}

QByteArray encode(const QJsonObject& object)
{
    // Compact JSON escapes line breaks inside strings, so the newline added here is the only one
    // and marks the end of the message.
    return QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
}

std::optional<QJsonObject> decode(const QByteArray& line)
{
    QJsonParseError error{};
    // An empty or cut-off line fails to parse, and an array parses but is no object; both give
    // none.
    const QJsonDocument document = QJsonDocument::fromJson(line.trimmed(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

// Held while a start looks for a running instance and takes the socket: otherwise two
// starts at once both find nobody, and the later one unlinks the other's socket. -1 when no
// lock can be had; the start then goes on without one.
int takeListenLock(const QByteArray& socketPath)
{
    const int fd =
        ::open((socketPath + ".lock").constData(), O_RDWR | O_CREAT | O_CLOEXEC, kSocketMode);
    if (fd >= 0) {
        while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    return fd;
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
    // An unset variable is an empty string, which is not absolute, so it takes the fallback too.
    // That folder carries the user id, as in vespera-1000, to keep users of one temporary
    // directory apart.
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
    sockaddr_un address{};
    if (m_socketPath.isEmpty() || !addressFor(QFile::encodeName(m_socketPath), address))
        return std::nullopt;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return std::nullopt;
    const std::optional<QByteArray> line = exchange(fd, address, encode(request));
    ::close(fd);
    return line ? decode(*line) : std::nullopt;
}

// One accepted connection, which owns its descriptor and holds the bytes received until a line is
// whole.
struct InstanceChannel::Peer {
    explicit Peer(int descriptor)
        : fd(descriptor)
        , notifier(std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read))
    {}
    ~Peer()
    {
        // The notifier must go before the descriptor is closed, since the number can be reused at
        // once and the notifier would then watch a different file.
        notifier.reset();
        ::close(fd);
    }
    Peer(const Peer&) = delete;
    Peer& operator=(const Peer&) = delete;

    int fd;
    std::unique_ptr<QSocketNotifier> notifier;
    QByteArray received;
};

bool InstanceChannel::listen(Handler handler)
{
    if (m_socketPath.isEmpty() || m_listenFd >= 0)
        return false;
    const QByteArray path = QFile::encodeName(m_socketPath);
    const int lock = takeListenLock(path);
    const auto unlock = qScopeGuard([lock] {
        if (lock >= 0)
            ::close(lock);
    });
    if (send(QJsonObject{{QStringLiteral("command"), QStringLiteral("ping")}}))
        return false;
    sockaddr_un address{};
    if (!addressFor(path, address)) {
        qCWarning(lcInstance, "Cannot listen on %s: the path is too long",
                  qUtf8Printable(m_socketPath));
        return false;
    }
    // Nobody answers: whatever is at the path was left by a program that ended.
    ::unlink(path.constData());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    struct stat made {};
    const bool bound = fd >= 0 && ::bind(fd, generic(address), sizeof(address)) == 0;
    if (!bound || ::chmod(path.constData(), kSocketMode) != 0 ||
        ::listen(fd, kPendingConnections) != 0 || ::lstat(path.constData(), &made) != 0) {
        qCWarning(lcInstance, "Cannot listen on %s: %s", qUtf8Printable(m_socketPath),
                  std::strerror(errno));
        if (bound)
            ::unlink(path.constData());
        if (fd >= 0)
            ::close(fd);
        return false;
    }
    m_handler = std::move(handler);
    m_listenFd = fd;
    m_socketDevice = made.st_dev;
    m_socketInode = made.st_ino;
    m_acceptNotifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_acceptNotifier, &QSocketNotifier::activated, this, &InstanceChannel::accept);
    return true;
}

void InstanceChannel::close()
{
    // Makes a second call harmless, such as the destructor's after an explicit close().
    if (m_listenFd < 0)
        return;
    delete m_acceptNotifier;
    m_acceptNotifier = nullptr;
    ::close(m_listenFd);
    m_listenFd = -1;
    m_peers.clear();
    // Only the socket file this instance made: a successor's may be there now.
    const QByteArray path = QFile::encodeName(m_socketPath);
    struct stat info {};
    if (::lstat(path.constData(), &info) == 0 && info.st_dev == m_socketDevice &&
        info.st_ino == m_socketInode)
        ::unlink(path.constData());
}

bool InstanceChannel::isListening() const
{
    return m_listenFd >= 0;
}

void InstanceChannel::accept()
{
    // One activation may stand for several connections, so they are taken until accept4 fails,
    // normally with EAGAIN once the queue is empty.
    for (;;) {
        const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;
        }
        if (!isSameUser(fd)) {
            qCWarning(lcInstance, "Refused a connection from another user");
            ::close(fd);
            continue;
        }
        auto peer = std::make_unique<Peer>(fd);
        // The connection is captured by number and looked up in read(), so no pointer to a Peer is
        // kept that drop() could leave dangling.
        connect(peer->notifier.get(), &QSocketNotifier::activated, this, [this, fd] { read(fd); });
        m_peers[fd] = std::move(peer);
    }
}

void InstanceChannel::read(int fd)
{
    const auto found = m_peers.find(fd);
    if (found == m_peers.end())
        return;
    QByteArray& received = found->second->received;
    char chunk[kChunkBytes];
    // What has come stays in the Peer between calls. The size is tested before each chunk of up to
    // 1024 bytes, so the buffer ends at 5120 bytes at most.
    while (!received.contains('\n') && received.size() <= kMaxRequestBytes) {
        const ssize_t n = ::recv(fd, chunk, sizeof(chunk), 0);
        if (n > 0)
            received.append(chunk, n);
        else if (n < 0 && errno == EINTR)
            continue;
        else if (n < 0 && errno == EAGAIN)
            return; // the rest of the line is still to come
        else {
            drop(fd); // gone before a whole line
            return;
        }
    }
    const qsizetype end = received.indexOf('\n');
    // The newline may lie beyond the limit inside the last chunk: one at index 4500 is refused
    // although the line is complete.
    if (end < 0 || end > kMaxRequestBytes) {
        // A peer that sends an endless line is cut off, not buffered for ever.
        drop(fd);
        return;
    }
    // Bytes after the first newline are ignored, as each connection carries one request.
    const std::optional<QJsonObject> request = decode(received.left(end));
    // "ping" is answered here without the handler; it is what listen() sends to find a running
    // instance.
    QJsonObject reply;
    if (!request)
        reply = {{QStringLiteral("ok"), false},
                 {QStringLiteral("error"), QStringLiteral("not a request")}};
    else if (request->value(QStringLiteral("command")).toString() == QStringLiteral("ping"))
        reply = {{QStringLiteral("ok"), true}};
    else
        reply = m_handler(*request);
    // The handler may have called close(), which destroys the Peer and closes fd. `received` must
    // not be touched after the handler has run.
    if (m_peers.count(fd) == 0)
        return;
    writeAll(fd, encode(reply), QDeadlineTimer(kAnswerTimeoutMs));
    drop(fd);
}

void InstanceChannel::drop(int fd)
{
    const auto found = m_peers.find(fd);
    if (found == m_peers.end())
        return;
    // The Peer leaves the map now, and its descriptor closes when this function returns. The
    // notifier is released first, so the Peer's destructor does not delete it.
    const std::unique_ptr<Peer> peer = std::move(found->second);
    m_peers.erase(found);
    // Its notifier may be the one calling: it goes once control is back in the event loop.
    peer->notifier->setEnabled(false);
    peer->notifier.release()->deleteLater();
}

} // namespace vespera
