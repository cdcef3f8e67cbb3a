#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sys/types.h>

class QSocketNotifier;

namespace vespera {

// One running program per user. The first start listens on a local socket in a private
// directory of the user's; a later start hands its request over to it and exits. Requests
// and answers are one JSON object a line; connections from other users are refused. Plain
// Unix-domain sockets: the program needs nothing else of Qt's networking, and not loading it
// keeps the start short.
class InstanceChannel : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<QJsonObject(const QJsonObject& request)>;

    static constexpr int kMaxRequestBytes = 4096;
    static constexpr int kAnswerTimeoutMs = 3000;

    explicit InstanceChannel(QString socketPath, QObject* parent = nullptr);
    ~InstanceChannel() override;

    // $XDG_RUNTIME_DIR/vespera/instance, else a private folder of ours under the temporary
    // directory; empty when no private place can be had.
    static QString defaultSocketPath();

    // The running instance's answer, or none when no instance answers.
    std::optional<QJsonObject> send(const QJsonObject& request) const;

    // Starts answering requests. False when another instance already answers, or the
    // socket cannot be made safely. A socket left by a program that died is taken over.
    bool listen(Handler handler);
    // Stops answering, so that a successor can listen.
    void close();
    bool isListening() const;

private:
    struct Peer;

    void accept();
    void read(int fd);
    void drop(int fd);

    QString m_socketPath;
    Handler m_handler;
    int m_listenFd = -1;
    // The socket file this instance made, told from one a successor made in its place.
    dev_t m_socketDevice = 0;
    ino_t m_socketInode = 0;
    QSocketNotifier* m_acceptNotifier = nullptr;
    std::map<int, std::unique_ptr<Peer>> m_peers;
};

} // namespace vespera
