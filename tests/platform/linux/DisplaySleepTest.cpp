/*
 * Checks that screen blanking and display power saving, as told by desktop services, become one
 * display state with sleep and wake signals. Mocks on a private session bus play the services, and
 * each signal adds a letter to a trace, S for sleep and W for wake, so a test compares both the
 * number and the order of signals. Tests choose whether a service appears before or after the
 * events object is started, because a state found at the start and a later change are reported
 * differently.
 */
#include "DbusMock.h"
#include "Poll.h"
#include "PrivateBus.h"
#include "platform/linux/LinuxPowerEvents.h"

#include <QDBusVariant>
#include <gtest/gtest.h>
#include <optional>

using vespera::platform::LinuxPowerEvents;

namespace {

// The desktop's services on a private session bus; the system bus has no logind.
class DisplaySleepTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(system.isRunning() && session.isRunning()); }

    // Called by each test itself, not by SetUp, so that mocks can be on the bus first. The
    // handlers are connected after construction: a display already asleep at that point shows in
    // isDisplayAsleep() but leaves no S in the trace.
    void start()
    {
        events.emplace(system.connect(), session.connect());
        QObject::connect(&*events, &LinuxPowerEvents::displayDidSleep, [this] { trace += 'S'; });
        QObject::connect(&*events, &LinuxPowerEvents::displayDidWake, [this] { trace += 'W'; });
    }

    // Compares the whole trace, so a missing, extra or swapped signal makes the wait time out. A
    // surplus signal that comes after the match is only caught by the next comparison.
    bool traceBecomes(const char* expected)
    {
        return pollUntil([&] { return trace == QLatin1String(expected); });
    }

    PrivateBus system{PrivateBus::Type::system};
    PrivateBus session{PrivateBus::Type::session};
    std::optional<LinuxPowerEvents> events;
    QString trace;
};

struct ScreenSaverCase {
    const char* label;
    // Serves as the interface name too when the test calls the mock.
    const char* service;
    const char* path;
    const char* templateName; // dbusmock's own, or a file of ours
    bool ownTemplate;
    const char* description;
};

// GoogleTest finds this by its name and the parameter's type; without it a failure would print the
// struct as raw bytes.
void PrintTo(const ScreenSaverCase& c, std::ostream* os)
{
    *os << c.label;
}

class ScreenSaverTest : public DisplaySleepTest,
                        public ::testing::WithParamInterface<ScreenSaverCase> {};

TEST_P(ScreenSaverTest, BlankingAndUnblankingAreDisplaySleepAndWake)
{
    const auto& c = GetParam();
    DbusMock saver(session, QString::fromLatin1(c.service),
                   c.ownTemplate ? DbusMock::ownTemplate(QString::fromLatin1(c.templateName))
                                 : QString::fromLatin1(c.templateName));
    ASSERT_TRUE(saver.isReady());
    start();
    EXPECT_TRUE(events->reportsDisplaySleep());
    EXPECT_FALSE(events->isDisplayAsleep());
    EXPECT_TRUE(events->describeSources().contains(QLatin1String(c.description)))
        << events->describeSources().toStdString();

    const QString path = QString::fromLatin1(c.path);
    const QString interface = QString::fromLatin1(c.service);
    saver.call(path, interface, QStringLiteral("SetActive"), {true});
    // Waiting here keeps the steps apart: the S must have arrived before the repeated call is
    // made.
    ASSERT_TRUE(traceBecomes("S"));
    EXPECT_TRUE(events->isDisplayAsleep());
    // If the repeat were announced, the trace would run to SSW and never equal SW.
    saver.call(path, interface, QStringLiteral("SetActive"), {true}); // no news: no signal
    saver.call(path, interface, QStringLiteral("SetActive"), {false});
    ASSERT_TRUE(traceBecomes("SW"));
    EXPECT_FALSE(events->isDisplayAsleep());
}

// The label ends up in the test's name, so it has to be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Desktops, ScreenSaverTest,
    ::testing::Values(ScreenSaverCase{"gnome", "org.gnome.ScreenSaver", "/org/gnome/ScreenSaver",
                                      "gnome_screensaver", false, "GNOME screen saver"},
                      ScreenSaverCase{"kde", "org.freedesktop.ScreenSaver",
                                      "/org/freedesktop/ScreenSaver", "freedesktop_screensaver.py",
                                      true, "freedesktop screen saver"}),
    [](const auto& testInfo) { return std::string(testInfo.param.label); });

const QString kDisplayConfig = QStringLiteral("org.gnome.Mutter.DisplayConfig");
const QString kDisplayConfigPath = QStringLiteral("/org/gnome/Mutter/DisplayConfig");

// Properties.Set takes its value as a D-Bus variant, hence the inner QDBusVariant; the qint32
// makes it a signed 32-bit integer, which lets -1 through.
void setPowerSaveMode(DbusMock& mock, int mode)
{
    mock.call(kDisplayConfigPath, QStringLiteral("org.freedesktop.DBus.Properties"),
              QStringLiteral("Set"),
              {kDisplayConfig, QStringLiteral("PowerSaveMode"),
               QVariant::fromValue(QDBusVariant(QVariant::fromValue(qint32(mode))))});
}

// Either source alone is enough to keep the display asleep, and it wakes when neither does. The
// trace grows from empty (mode 3 found at the start) to W (mode 0), WS (locked), still WS (modes 1
// and -1) and WSW (unlocked).
TEST_F(DisplaySleepTest, MutterPowerSavingAndTheLockScreenCombine)
{
    DbusMock power(session, kDisplayConfig,
                   DbusMock::ownTemplate(QStringLiteral("mutter_display_config.py")),
                   QStringLiteral(R"({"PowerSaveMode": 3})"));
    DbusMock saver(session, QStringLiteral("org.gnome.ScreenSaver"),
                   QStringLiteral("gnome_screensaver"));
    ASSERT_TRUE(power.isReady() && saver.isReady());
    start();
    // Read at start: the screen is already off.
    EXPECT_TRUE(events->isDisplayAsleep());
    EXPECT_TRUE(events->describeSources().contains(QStringLiteral("Mutter display power saving")));

    setPowerSaveMode(power, 0);
    ASSERT_TRUE(traceBecomes("W"));
    saver.call(QStringLiteral("/org/gnome/ScreenSaver"), QStringLiteral("org.gnome.ScreenSaver"),
               QStringLiteral("SetActive"), {true});
    ASSERT_TRUE(traceBecomes("WS"));
    setPowerSaveMode(power, 1); // standby while locked: still asleep, no new signal
    setPowerSaveMode(power, -1);
    // That nothing happens cannot be polled for, so pending signals get time to arrive before the
    // trace is compared.
    settle();
    EXPECT_EQ(trace, QStringLiteral("WS"));
    saver.call(QStringLiteral("/org/gnome/ScreenSaver"), QStringLiteral("org.gnome.ScreenSaver"),
               QStringLiteral("SetActive"), {false});
    // Unknown power saving with the lock screen gone counts as awake.
    ASSERT_TRUE(traceBecomes("WSW"));
}

TEST_F(DisplaySleepTest, ADesktopServiceStartedLaterIsFollowed)
{
    start();
    EXPECT_FALSE(events->reportsDisplaySleep());
    // The report says "not reported" on a line of its own; the sources name none.
    EXPECT_FALSE(events->describeSources().contains(QStringLiteral("display")))
        << events->describeSources().toStdString();

    // The service is active from its first moment and SetActive is never called, so the S can only
    // come from reading its state when it appears.
    DbusMock saver(session, QStringLiteral("org.freedesktop.ScreenSaver"),
                   DbusMock::ownTemplate(QStringLiteral("freedesktop_screensaver.py")),
                   QStringLiteral(R"({"active": true})"));
    ASSERT_TRUE(saver.isReady());
    ASSERT_TRUE(traceBecomes("S"));
    EXPECT_TRUE(events->reportsDisplaySleep());
    EXPECT_TRUE(events->describeSources().contains(
        QStringLiteral("display sleep: freedesktop screen saver")))
        << events->describeSources().toStdString();
}

TEST_F(DisplaySleepTest, GnomesInhibitOnlyFreedesktopServiceIsNotASource)
{
    // GNOME's org.freedesktop.ScreenSaver answers Inhibit and UnInhibit, nothing else.
    auto inhibitOnly = DbusMock::plain(session, QStringLiteral("org.freedesktop.ScreenSaver"),
                                       QStringLiteral("/org/freedesktop/ScreenSaver"),
                                       QStringLiteral("org.freedesktop.ScreenSaver"));
    ASSERT_TRUE(inhibitOnly.isReady());
    start();
    // Owning the name is not enough: a service that cannot tell whether the screen is blanked must
    // not count as reporting display sleep.
    EXPECT_FALSE(events->reportsDisplaySleep());
    EXPECT_FALSE(events->isDisplayAsleep());
}

TEST_F(DisplaySleepTest, AServiceThatGoesAwayNoLongerHoldsTheDisplayAsleep)
{
    {
        DbusMock saver(session, QStringLiteral("org.freedesktop.ScreenSaver"),
                       DbusMock::ownTemplate(QStringLiteral("freedesktop_screensaver.py")),
                       QStringLiteral(R"({"active": true})"));
        ASSERT_TRUE(saver.isReady());
        start();
        // Asleep from the start, so no S was traced and the wake below is the first letter.
        EXPECT_TRUE(events->isDisplayAsleep());
    }
    // The mock left the bus with the end of the block. Its last word was "active", so without a
    // wake here the display would count as asleep for good.
    ASSERT_TRUE(traceBecomes("W"));
    EXPECT_FALSE(events->reportsDisplaySleep());
}

} // namespace
