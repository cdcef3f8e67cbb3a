// A sysfs keyboard LED written through logind: python3-dbusmock's logind template with
// Session.SetBrightness added at run time, on a private system bus.
#include "LedTree.h"
#include "Poll.h"
#include "PrivateBus.h"
#include "platform/linux/KeyboardBacklightFinder.h"

#include <QDBusArgument>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <unistd.h>

using vespera::platform::KeyboardBacklight;
using vespera::platform::KeyboardBacklightFinder;
using Origin = KeyboardBacklight::ChangeOrigin;

namespace {

const QString kLogin1 = QStringLiteral("org.freedesktop.login1");
const QString kManagerPath = QStringLiteral("/org/freedesktop/login1");
const QString kSessionPath = QStringLiteral("/org/freedesktop/login1/session/c1");
const QString kSessionInterface = QStringLiteral("org.freedesktop.login1.Session");
const QString kDbusMockInterface = QStringLiteral("org.freedesktop.DBus.Mock");
const QString kLed = QStringLiteral("tpacpi::kbd_backlight");

// Picks which logind manager method addSession makes answer with our session, so the same test can
// run once for each route.
enum class Lookup { byPid, userDisplay };

// GoogleTest finds this by argument type and uses it to print the parameter by name in failure
// output, where an enum class would otherwise show as a raw value.
void PrintTo(Lookup lookup, std::ostream* os)
{
    *os << (lookup == Lookup::byPid ? "byPid" : "userDisplay");
}

class LogindBacklightTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP returns from SetUp and keeps the test body from running. The dbusmock check
        // starts a Python interpreter, so it runs only when both programs were found.
        QString missing =
            PrivateBus::missingPrograms({QStringLiteral("dbus-daemon"), QStringLiteral("gdbus")});
        if (missing.isEmpty())
            missing = PrivateBus::missingDbusmock();
        if (!missing.isEmpty())
            GTEST_SKIP() << "logind tests need dbus-daemon and python3-dbusmock; "
                         << missing.toStdString();
        bus = std::make_unique<PrivateBus>();
        ASSERT_TRUE(bus->error().isEmpty()) << bus->error().toStdString();
        // startMock returns null when the name is still not owned at its timeout, so passing here
        // means the mock can take calls.
        ASSERT_TRUE(bus->startMock(kLogin1, QStringLiteral("logind")));
        leds.add(kLed, "0\n", "3\n");
    }

    // Our session c1 on seat0, with logind's SetBrightness: it writes the LED like logind
    // does, and refuses like logind when the session is not the active one (or always, with
    // refuse).
    void addSession(bool active, Lookup lookup, bool refuse = false)
    {
        // This comes first because it creates the session object that the calls below extend. The
        // real uid is used so that a lookup by user also leads to c1.
        mock(kManagerPath, QStringLiteral("AddSession"),
             {QStringLiteral("c1"), QStringLiteral("seat0"), QVariant::fromValue(uint(getuid())),
              QStringLiteral("someone"), active});
        // Python that dbusmock runs on each call, with the D-Bus arguments in args. The two-string
        // arg() fills %1 and %2 in one pass and leaves %d for Python. For device
        // tpacpi::kbd_backlight and value 3 it writes "3" and a newline to that LED's brightness
        // file. Active is read at call time, so a later setActive changes the answer without
        // adding the method again.
        const QString code =
            QStringLiteral("if %1 or not self.Get('org.freedesktop.login1.Session', 'Active'):\n"
                           "    raise dbus.exceptions.DBusException('Session is not in foreground, "
                           "refusing.', name='org.freedesktop.DBus.Error.AccessDenied')\n"
                           "open('%2/' + args[1] + '/brightness', 'w').write('%d\\n' % args[2])\n")
                .arg(refuse ? QStringLiteral("True") : QStringLiteral("False"), leds.root());
        mock(kSessionPath, QStringLiteral("AddMethod"),
             {kSessionInterface, QStringLiteral("SetBrightness"), QStringLiteral("ssu"), QString(),
              code});
        // GetSessionByPID answers c1 whatever pid is passed. The other branch takes two steps:
        // GetUser gives a user object, and that object's Display property names the session.
        if (lookup == Lookup::byPid) {
            mock(kManagerPath, QStringLiteral("AddMethod"),
                 {QStringLiteral("org.freedesktop.login1.Manager"),
                  QStringLiteral("GetSessionByPID"), QStringLiteral("u"), QStringLiteral("o"),
                  QStringLiteral("ret = dbus.ObjectPath('%1')").arg(kSessionPath)});
        } else {
            // The template's GetUser adds a number to a string; logind's answers.
            mock(kManagerPath, QStringLiteral("AddMethod"),
                 {QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("GetUser"),
                  QStringLiteral("u"), QStringLiteral("o"),
                  QStringLiteral("ret = dbus.ObjectPath('/org/freedesktop/login1/user/%d' "
                                 "% args[0])")});
            // Display is a struct of id and object path inside a variant, which GVariant text can
            // spell out directly. The path has to equal what GetUser returns: for uid 1000 both
            // end in /user/1000.
            ASSERT_TRUE(bus->gdbusCall(
                kLogin1, QStringLiteral("/org/freedesktop/login1/user/%1").arg(getuid()),
                QStringLiteral("org.freedesktop.DBus.Properties.Set"),
                {QStringLiteral("org.freedesktop.login1.User"), QStringLiteral("Display"),
                 QStringLiteral("<('c1', objectpath '%1')>").arg(kSessionPath)}));
        }
    }

    // Calls dbusmock's control interface on the object at path. An error reply fails the test with
    // the mock's own message.
    void mock(const QString& path, const QString& method, const QVariantList& arguments)
    {
        const auto reply = bus->call(kLogin1, path, kDbusMockInterface, method, arguments);
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }

    // UpdateProperties also emits PropertiesChanged, which is how a backlight that already exists
    // can notice the switch.
    void setActive(bool active)
    {
        mock(kSessionPath, QStringLiteral("UpdateProperties"),
             {kSessionInterface, QVariantMap{{QStringLiteral("Active"), active}}});
    }

    // Counts the calls that reached the mock, refused ones included, so a test can tell a write
    // that was never sent from one that was turned down.
    int setBrightnessCalls()
    {
        const auto reply =
            bus->call(kLogin1, kSessionPath, kDbusMockInterface, QStringLiteral("GetMethodCalls"),
                      {QStringLiteral("SetBrightness")});
        const auto calls = reply.arguments().value(0).value<QDBusArgument>();
        int count = 0;
        calls.beginArray();
        while (!calls.atEnd()) {
            // Extracting an element moves the read position on, which is what ends the loop; the
            // value itself is not needed.
            QVariant call;
            calls >> call;
            ++count;
        }
        calls.endArray();
        return count;
    }

    // Hands the finder the private bus and the fake LED tree. Call addSession first when the test
    // wants a session to be there as the backlight is made.
    std::unique_ptr<KeyboardBacklight> find()
    {
        QStringList lookedAt;
        return KeyboardBacklightFinder::find({}, &lookedAt, bus->connection(), leds.root());
    }

    // Members are destroyed in reverse order, so the bus and the mock that writes into this tree
    // stop before the tree goes.
    LedTree leds;
    std::unique_ptr<PrivateBus> bus;
};

class LogindWriting : public LogindBacklightTest, public ::testing::WithParamInterface<Lookup> {};

TEST_P(LogindWriting, WritesTheLedThroughOurSession)
{
    addSession(true, GetParam());
    const auto backlight = find();
    ASSERT_TRUE(backlight);
    EXPECT_EQ(backlight->writerName(), QStringLiteral("logind"));
    EXPECT_EQ(backlight->name(), kLed);
    EXPECT_EQ(backlight->maxBrightness(), 3);

    std::vector<std::pair<int, Origin>> changes;
    QObject::connect(backlight.get(), &KeyboardBacklight::brightnessChanged,
                     [&](int raw, Origin origin) { changes.emplace_back(raw, origin); });
    ASSERT_TRUE(backlight->setBrightness(9)); // clamped to the LED's range
    // setBrightness returns before the change is reported; the signal arrives while pollUntil runs
    // the event loop.
    ASSERT_TRUE(pollUntil([&] { return !changes.empty(); }));
    EXPECT_EQ(changes.front(), std::make_pair(3, Origin::ours));
    EXPECT_EQ(leds.read(kLed, "brightness"), "3");
    EXPECT_EQ(backlight->brightness(), 3);

    // The keys change the LED; nothing announces it, a fresh read sees it.
    leds.write(kLed, "brightness", "1\n");
    EXPECT_EQ(backlight->brightness(), 1);
}

INSTANTIATE_TEST_SUITE_P(SessionLookups, LogindWriting,
                         ::testing::Values(Lookup::byPid, Lookup::userDisplay),
                         [](const auto& param) {
                             // The outer param is GoogleTest's info object and the inner one is
                             // the Lookup. The result becomes the test name's suffix, so it must
                             // be unique and free of punctuation.
                             return param.param == Lookup::byPid ? "byPid" : "userDisplay";
                         });

TEST_F(LogindBacklightTest, BackgroundSessionTouchesNothingUntilItIsActive)
{
    addSession(false, Lookup::byPid);
    const auto backlight = find();
    ASSERT_TRUE(backlight);
    EXPECT_FALSE(backlight->canWrite());
    EXPECT_TRUE(backlight->unavailableReason().contains(QStringLiteral("foreground")));
    EXPECT_FALSE(backlight->setBrightness(2));
    // The write is turned down in this process: no call reaches logind, so it has nothing to
    // refuse.
    EXPECT_EQ(setBrightnessCalls(), 0);
    EXPECT_EQ(leds.read(kLed, "brightness"), "0");

    // Created before the switch, so that its count covers exactly the change that setActive
    // causes.
    QSignalSpy availability(backlight.get(), &KeyboardBacklight::availabilityChanged);
    setActive(true);
    ASSERT_TRUE(pollUntil([&] { return availability.count() == 1; }));
    EXPECT_TRUE(backlight->canWrite());
    EXPECT_TRUE(backlight->setBrightness(2));
    // A true result means only that the request went out. The mock writes the file later, hence
    // the poll.
    EXPECT_TRUE(pollUntil([&] { return leds.read(kLed, "brightness") == "2"; }));
}

TEST_F(LogindBacklightTest, RefusalStopsWritingAfterTheFirstAttempt)
{
    // The session is active, so the backlight starts out writable and learns of the refusal only
    // from the reply.
    addSession(true, Lookup::byPid, true);
    const auto backlight = find();
    ASSERT_TRUE(backlight);
    ASSERT_TRUE(backlight->canWrite());
    QSignalSpy availability(backlight.get(), &KeyboardBacklight::availabilityChanged);

    EXPECT_TRUE(backlight->setBrightness(2)); // sent; logind answers later
    ASSERT_TRUE(pollUntil([&] { return availability.count() == 1; }));
    EXPECT_FALSE(backlight->canWrite());
    EXPECT_TRUE(backlight->writerName().isEmpty());
    EXPECT_TRUE(backlight->unavailableReason().contains(QStringLiteral("foreground")));
    EXPECT_FALSE(backlight->setBrightness(3));
    // One call for two setBrightness requests: after the refusal, the request for 3 is not sent.
    EXPECT_EQ(setBrightnessCalls(), 1);
    EXPECT_EQ(leds.read(kLed, "brightness"), "0");
}

TEST_F(LogindBacklightTest, NoSessionMeansNoWriter)
{
    // logind runs, but knows no session of ours.
    const auto backlight = find();
    // An LED that can be read is still returned without a writer, and its brightness is the 0 that
    // SetUp put in the file.
    ASSERT_TRUE(backlight);
    EXPECT_FALSE(backlight->canWrite());
    EXPECT_FALSE(backlight->unavailableReason().isEmpty());
    EXPECT_EQ(backlight->brightness(), 0);
}

} // namespace
