// The desktop's colour scheme from a stand-in portal on a session bus of the test's own
// (run under dbus-run-session): both versions of the portal, its change signal, and none.
#include "platform/qt/DesktopColorScheme.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <gtest/gtest.h>
#include <optional>

using vespera::platform::DesktopColorScheme;

namespace {

// Runs the event loop until `done` or two seconds have passed.
template <typename Done> bool waitFor(Done done)
{
    const QDeadlineTimer deadline(2000);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

class Portal {
public:
    explicit Portal(const char* mode)
    {
        m_process.start(QStringLiteral("/usr/bin/python3"),
                        {QStringLiteral(PORTAL_MOCK), QString::fromLatin1(mode)});
        m_process.waitForReadyRead(5000);
    }
    ~Portal()
    {
        m_process.kill();
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
};

} // namespace

TEST(DesktopColorScheme, ReadOneThenFollowsTheChangeSignal)
{
    Portal portal("readone");
    DesktopColorScheme scheme;
    EXPECT_TRUE(waitFor([&] { return scheme.scheme() == std::optional<unsigned>(2); }))
        << "prefer light";
    EXPECT_TRUE(waitFor([&] { return scheme.scheme() == std::optional<unsigned>(1); }))
        << "the desktop switched to dark";
}

TEST(DesktopColorScheme, OlderPortalsAreReadWithRead)
{
    Portal portal("read");
    DesktopColorScheme scheme;
    EXPECT_TRUE(waitFor([&] { return scheme.scheme() == std::optional<unsigned>(1); }));
}

TEST(DesktopColorScheme, NoPortalLeavesTheSchemeUnknown)
{
    DesktopColorScheme scheme;
    waitFor([] { return false; });
    EXPECT_FALSE(scheme.scheme().has_value());
}

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
