#include "main/InstanceChannel.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QThread>
#include <array>
#include <atomic>
#include <gtest/gtest.h>
#include <latch>
#include <sys/stat.h>
#include <unistd.h>

namespace vespera {
namespace {

// A channel on a thread of its own, as in another process: a request blocks the caller
// until the answer comes.
class ChannelThread {
public:
    ChannelThread() { m_thread.start(); }
    ~ChannelThread()
    {
        QMetaObject::invokeMethod(
            m_context, [this] { delete m_channel; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
        delete m_context;
    }
    ChannelThread(const ChannelThread&) = delete;
    ChannelThread& operator=(const ChannelThread&) = delete;

protected:
    QThread m_thread;
    QObject* m_context = [this] {
        auto* context = new QObject;
        context->moveToThread(&m_thread);
        return context;
    }();
    InstanceChannel* m_channel = nullptr;
};

// The running instance.
class RunningInstance : public ChannelThread {
public:
    explicit RunningInstance(const QString& path)
    {
        QMetaObject::invokeMethod(
            m_context,
            [this, path] {
                m_channel = new InstanceChannel(path);
                m_isListening = m_channel->listen([](const QJsonObject& request) {
                    return QJsonObject{{"ok", true},
                                       {"output", "did " + request.value("command").toString()}};
                });
            },
            Qt::BlockingQueuedConnection);
    }
    bool isListening() const { return m_isListening; }

private:
    bool m_isListening = false;
};

class InstanceChannelTest : public ::testing::Test {
protected:
    QTemporaryDir m_dir;
    QString path() const { return m_dir.filePath("instance"); }
};

TEST_F(InstanceChannelTest, ASecondStartHandsItsRequestToTheFirst)
{
    RunningInstance first(path());
    ASSERT_TRUE(first.isListening());

    InstanceChannel second(path());
    // Refused because a live instance holds the path. The same channel can still send.
    EXPECT_FALSE(second.listen([](const QJsonObject&) { return QJsonObject{}; }));
    const auto answer = second.send({{"command", "brighter"}});
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->value("output").toString(), "did brighter");
}

TEST_F(InstanceChannelTest, WithNobodyRunningThereIsNoAnswerAndTheSocketIsFree)
{
    InstanceChannel channel(path());
    EXPECT_FALSE(channel.send({{"command", "status"}}).has_value());
    EXPECT_TRUE(channel.listen([](const QJsonObject&) { return QJsonObject{}; }));
    // Without this the channel would still hold the path and the successor's listen() would be
    // refused.
    channel.close();
    // A successor takes over once the first one has let go.
    RunningInstance successor(path());
    EXPECT_TRUE(successor.isListening());
}

TEST_F(InstanceChannelTest, ASocketLeftByAProgramThatDiedIsTakenOver)
{
    // An ordinary file plays the leftover: it occupies the path, but nobody answers a connection
    // to it.
    QFile stale(path());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    RunningInstance instance(path());
    EXPECT_TRUE(instance.isListening());
    EXPECT_TRUE(InstanceChannel(path()).send({{"command", "toggle"}}).has_value());
}

TEST_F(InstanceChannelTest, ClosingLeavesASuccessorsSocketAlone)
{
    InstanceChannel first(path());
    ASSERT_TRUE(first.listen([](const QJsonObject&) { return QJsonObject{}; }));
    // A successor took the path over while this one did not answer.
    ASSERT_EQ(::unlink(QFile::encodeName(path()).constData()), 0);
    RunningInstance successor(path());
    ASSERT_TRUE(successor.isListening());

    // The path now leads to the successor's socket, although this channel once created a socket
    // under the same name. Removing whatever lies at the path would cut the successor off.
    first.close();
    const auto answer = InstanceChannel(path()).send({{"command", "status"}});
    ASSERT_TRUE(answer.has_value()) << "the successor is still reachable";
    EXPECT_EQ(answer->value("output").toString(), "did status");
}

TEST_F(InstanceChannelTest, GarbageAndEndlessLinesGetNoCommandThrough)
{
    RunningInstance instance(path());
    ASSERT_TRUE(instance.isListening());

    QLocalSocket garbage;
    garbage.connectToServer(path());
    ASSERT_TRUE(garbage.waitForConnected(1000));
    // The newline completes the request, so this is a whole line that fails as JSON and gets an
    // answer.
    garbage.write("{not json\n");
    ASSERT_TRUE(garbage.waitForReadyRead(1000));
    EXPECT_TRUE(garbage.readAll().contains("\"ok\":false"));

    QLocalSocket endless;
    endless.connectToServer(path());
    ASSERT_TRUE(endless.waitForConnected(1000));
    // Four times the limit and no newline: the request never completes, so only its size can end
    // it.
    endless.write(QByteArray(InstanceChannel::kMaxRequestBytes * 4, 'x'));
    endless.waitForBytesWritten(1000);
    // Cut off without an answer.
    EXPECT_TRUE(endless.waitForDisconnected(2000));
    EXPECT_FALSE(endless.readAll().contains("did"));
}

// A start on a thread of its own, which keeps answering once it listens.
class RacingStart : public ChannelThread {
public:
    // Listens on `path` once every start has reached `go`.
    void listen(const QString& path, std::latch& go)
    {
        QMetaObject::invokeMethod(m_context, [this, path, &go] {
            m_channel = new InstanceChannel(path);
            go.arrive_and_wait();
            m_result = m_channel->listen([](const QJsonObject&) { return QJsonObject{}; });
        });
    }
    // Whether it listens, once it knows.
    bool isListening()
    {
        while (m_result.load() < 0)
            QThread::msleep(1);
        return m_result.load() == 1;
    }

private:
    std::atomic<int> m_result{-1};
};

TEST_F(InstanceChannelTest, OfStartsAtTheSameMomentExactlyOneListens)
{
    constexpr int rounds = 40;
    int roundsWithTwo = 0;
    for (int round = 0; round < rounds; ++round) {
        const QString at = m_dir.filePath(QStringLiteral("race-%1").arg(round));
        std::array<RacingStart, 2> starts;
        std::latch go(starts.size());
        for (RacingStart& start : starts)
            start.listen(at, go);
        int listening = 0;
        for (RacingStart& start : starts)
            listening += start.isListening() ? 1 : 0;
        EXPECT_GE(listening, 1);
        roundsWithTwo += listening > 1 ? 1 : 0;
    }
    EXPECT_EQ(roundsWithTwo, 0) << "both starts came up, one of them unreachable";
}

TEST(InstanceChannelPath, IsPrivateAndRefusesAFolderThatIsNotOurs)
{
    QTemporaryDir runtime;
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    const QString path = InstanceChannel::defaultSocketPath();
    EXPECT_EQ(path, runtime.filePath("vespera/instance"));
    struct stat info {};
    // lstat() examines the entry itself and does not follow a link.
    ASSERT_EQ(::lstat(QFile::encodeName(runtime.filePath("vespera")).constData(), &info), 0);
    // The mask keeps the permission bits and drops the file type; 0700 admits the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    // A folder others may enter, or a link planted where ours belongs, is not used.
    ASSERT_EQ(::chmod(QFile::encodeName(runtime.filePath("vespera")).constData(), 0755), 0);
    EXPECT_TRUE(InstanceChannel::defaultSocketPath().isEmpty());
    // The folder has to go first, since a link cannot be created under a name already in use.
    ASSERT_TRUE(QDir(runtime.filePath("vespera")).removeRecursively());
    QTemporaryDir elsewhere;
    ASSERT_TRUE(QFile::link(elsewhere.path(), runtime.filePath("vespera")));
    EXPECT_TRUE(InstanceChannel::defaultSocketPath().isEmpty());
    qunsetenv("XDG_RUNTIME_DIR");
}

} // namespace
} // namespace vespera
