/*
 * Checks how the time since the last input is read from desktop services, and which source is
 * chosen for a session, using mock services on a private session bus. A mock has to be ready
 * before the input under test talks to it, so the tests assert that first. The monitor tests set
 * idle times and simulate input through calls to the mock, then count the resume signals that come
 * back. The finder test adds sources one after another and looks at the concrete type it is given.
 */
#include "DbusMock.h"
#include "Poll.h"
#include "PrivateBus.h"
#include "XvfbServer.h"
#include "platform/linux/IdleInputFinder.h"
#include "platform/linux/MutterIdleInput.h"
#include "platform/linux/ScreenSaverIdleInput.h"
#include "platform/linux/X11IdleInput.h"

#include <gtest/gtest.h>

using namespace vespera::platform;

namespace {

const QString kMonitorPath = QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core");
const QString kMonitorInterface = QStringLiteral("org.gnome.Mutter.IdleMonitor");

class MutterIdleInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(monitor.isReady());
        QObject::connect(&input, &MutterIdleInput::inputResumed, [this] { ++resumes; });
    }
    // The count is asked of the mock, not of the input, so it shows what really reached the bus.
    uint activeWatches()
    {
        const auto reply =
            monitor.call(kMonitorPath, kMonitorInterface, QStringLiteral("ActiveWatchCount"));
        // 99 stands for no answer, so a failed call matches neither the 0 nor the 1 the tests wait
        // for.
        return reply.arguments().isEmpty() ? 99 : reply.arguments().first().toUInt();
    }
    void simulateInput()
    {
        monitor.call(kMonitorPath, kMonitorInterface, QStringLiteral("SimulateInput"));
    }

    // The order of these members matters: the mock needs the bus and the input connects to it, so
    // the input is destroyed before the mock, and the bus last.
    PrivateBus session{PrivateBus::Type::session};
    DbusMock monitor{session, MutterIdleInput::kService,
                     DbusMock::ownTemplate(QStringLiteral("mutter_idle_monitor.py"))};
    MutterIdleInput input{session.connect(), nullptr};
    int resumes = 0;
};

TEST_F(MutterIdleInputTest, IdleTimeIsTheMonitorsForEveryFilter)
{
    // The monitor counts in milliseconds: 42500 must come out as 42.5 seconds.
    monitor.call(kMonitorPath, kMonitorInterface, QStringLiteral("SetIdletime"),
                 {QVariant::fromValue(qulonglong(42500))});
    for (const InputFilter filter :
         {InputFilter{}, InputFilter{true, false}, InputFilter{true, true}})
        EXPECT_DOUBLE_EQ(input.secondsSinceInput(filter), 42.5);
    EXPECT_FALSE(input.abilities().tellsKeystrokes);
    EXPECT_FALSE(input.abilities().tellsBuiltInKeyboard);
    EXPECT_TRUE(input.abilities().pushesResume);
    EXPECT_FALSE(input.abilities().whyNot.isEmpty());
}

TEST_F(MutterIdleInputTest, AUserActiveWatchWakesOnceAndOnlyForItsOwnId)
{
    input.watchForResume(InputFilter{true, true}); // filters cannot be honoured: any input counts
    // The watch has to be seen at the monitor before anything is fired, otherwise the zero resumes
    // expected below would prove nothing.
    ASSERT_TRUE(pollUntil([&] { return activeWatches() == 1; }));
    monitor.call(kMonitorPath, kMonitorInterface, QStringLiteral("FireWatch"),
                 {QVariant::fromValue(uint(777))});
    settle();
    EXPECT_EQ(resumes, 0);

    simulateInput();
    ASSERT_TRUE(pollUntil([&] { return resumes == 1; }));
    // The first input used the watch up and nobody asked for another, so the count has to stay at
    // 1.
    simulateInput();
    settle();
    EXPECT_EQ(resumes, 1);
}

TEST_F(MutterIdleInputTest, StoppingRemovesTheWatch)
{
    input.watchForResume({});
    ASSERT_TRUE(pollUntil([&] { return activeWatches() == 1; }));
    input.stopWatching();
    EXPECT_TRUE(pollUntil([&] { return activeWatches() == 0; }));
    // Stopped before the watch was even confirmed: nothing is left behind either.
    input.watchForResume({});
    input.stopWatching();
    settle();
    EXPECT_EQ(activeWatches(), 0u);
    // Input after both stops: neither of the two cancelled requests may produce a late resume.
    simulateInput();
    settle();
    EXPECT_EQ(resumes, 0);
}

TEST(ScreenSaverIdleInputTest, ReadsKdesIdleTimeInMilliseconds)
{
    PrivateBus session{PrivateBus::Type::session};
    DbusMock saver(session, ScreenSaverIdleInput::kService,
                   DbusMock::ownTemplate(QStringLiteral("freedesktop_screensaver.py")),
                   QStringLiteral(R"({"idle_ms": 61250})"));
    ASSERT_TRUE(saver.isReady());
    ScreenSaverIdleInput input(session.connect(), nullptr);
    // The mock's 61250 ms become 61.25 seconds.
    EXPECT_DOUBLE_EQ(input.secondsSinceInput({}), 61.25);
    EXPECT_FALSE(input.abilities().pushesResume);
    EXPECT_FALSE(input.abilities().tellsKeystrokes);
}

// Names an X display beside the Wayland one, yet the tests below expect no X11 source from such a
// session.
IdleInputFinder::Session waylandSession(const QString& desktop)
{
    return {QStringLiteral("wayland"), QStringLiteral(":0"), QStringLiteral("wayland-0"), desktop,
            QString()};
}

TEST(IdleInputFinderTest, PicksTheBestSourceOfTheSession)
{
    PrivateBus session{PrivateBus::Type::session};
    ASSERT_TRUE(session.isRunning());
    auto bus = session.connect();
    // Nothing answers: the keys must not go dark with nothing to wake them, and the reason
    // says what was tried.
    auto none = IdleInputFinder::find(waylandSession(QStringLiteral("sway")), bus);
    ASSERT_NE(none.input, nullptr);
    // Zero seconds reads as input that has just happened, so the idle time never grows.
    EXPECT_EQ(none.input->secondsSinceInput({}), 0);
    EXPECT_FALSE(none.input->abilities().pushesResume);
    EXPECT_TRUE(none.description.contains(QStringLiteral("no GNOME idle monitor")));
    EXPECT_TRUE(none.input->describeSources().contains(QStringLiteral("no GNOME idle monitor")));

    {
        DbusMock saver(session, ScreenSaverIdleInput::kService,
                       DbusMock::ownTemplate(QStringLiteral("freedesktop_screensaver.py")));
        ASSERT_TRUE(saver.isReady());
        auto kde = IdleInputFinder::find(waylandSession(QStringLiteral("KDE")), bus);
        EXPECT_NE(dynamic_cast<ScreenSaverIdleInput*>(kde.input.get()), nullptr)
            << kde.description.toStdString();

        // The screen saver mock is still on the bus, so both services are there and the monitor
        // has to win.
        DbusMock monitor(session, MutterIdleInput::kService,
                         DbusMock::ownTemplate(QStringLiteral("mutter_idle_monitor.py")));
        ASSERT_TRUE(monitor.isReady());
        auto gnome = IdleInputFinder::find(waylandSession(QStringLiteral("GNOME")), bus);
        EXPECT_NE(dynamic_cast<MutterIdleInput*>(gnome.input.get()), nullptr)
            << gnome.description.toStdString();

        // On X11 the X server is preferred: it tells keystrokes apart.
        XvfbServer x;
        ASSERT_TRUE(x.isRunning());
        auto x11 = IdleInputFinder::find(
            {QStringLiteral("x11"), x.display(), QString(), QStringLiteral("GNOME"), QString()},
            bus);
        EXPECT_NE(dynamic_cast<X11IdleInput*>(x11.input.get()), nullptr)
            << x11.description.toStdString();
    }
}

} // namespace
