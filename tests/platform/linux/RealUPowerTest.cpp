// The backlight against the real upowerd, running on a fake keyboard LED that umockdev makes,
// on a private system bus. Only upowerd runs under umockdev; this process reads the fake
// tree at its real place on disk.
#include "Poll.h"
#include "PrivateBus.h"
#include "platform/linux/KeyboardBacklightFinder.h"

#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

using vespera::platform::KeyboardBacklight;
using vespera::platform::KeyboardBacklightFinder;
using Origin = KeyboardBacklight::ChangeOrigin;

namespace {

const QString kUpowerService = QStringLiteral("org.freedesktop.UPower");
const QString kUpowerKbdPath = QStringLiteral("/org/freedesktop/UPower/KbdBacklight");
const QString kKbdInterface = QStringLiteral("org.freedesktop.UPower.KbdBacklight");
// An absolute path, because libexec is not normally on PATH; missingPrograms then checks the file
// itself.
constexpr const char* kUpowerd = "/usr/libexec/upowerd";

// Drives upowerd through a line protocol with the script in runner: it first prints "dir" and a
// path, then answers each "start" or "stop" written to it. Each command's answer has to be read
// before the next is sent, or the answers fall out of step.
class RealUPowerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString missing = PrivateBus::missingPrograms(
            {QStringLiteral("dbus-daemon"), QStringLiteral("umockdev-run"), QStringLiteral("gdbus"),
             QLatin1String(kUpowerd)});
        if (!missing.isEmpty())
            GTEST_SKIP() << "the real upowerd tests need dbus, umockdev and upower; "
                         << missing.toStdString();
        bus = std::make_unique<PrivateBus>();
        ASSERT_TRUE(bus->error().isEmpty()) << bus->error().toStdString();
        // umockdev-run loads the device description given by -d and runs what follows "--" inside
        // the fake tree. VESPERA_TEST_DATA is a string literal that the compiler joins to the file
        // names.
        runner = bus->start(QStringLiteral("umockdev-run"),
                            {QStringLiteral("-d"),
                             QStringLiteral(VESPERA_TEST_DATA "/kbd_backlight.umockdev"),
                             QStringLiteral("--"), QStringLiteral("/bin/sh"),
                             QStringLiteral(VESPERA_TEST_DATA "/run-upowerd.sh")});
        const QString first = readLine();
        ASSERT_TRUE(first.startsWith(QLatin1String("dir /"))) << first.toStdString();
        // Drops the four characters of "dir ": "dir /tmp/x" gives /tmp/x/sys/class/leds.
        ledsRoot = first.mid(4) + QStringLiteral("/sys/class/leds");
        ASSERT_TRUE(startUPowerd());
    }

    void TearDown() override
    {
        // TearDown also runs after a skipped SetUp, when runner is still null.
        if (runner) {
            // The script stops upowerd at the end of its input, then umockdev cleans up.
            runner->closeWriteChannel();
            // Waits here because the bus is destroyed after TearDown and would otherwise terminate
            // the runner in the middle of its cleanup.
            runner->waitForFinished(5000);
        }
    }

    QString readLine()
    {
        // Also ends when the process has died, so the caller gets an empty line and fails soon
        // instead of waiting out the timeout.
        pollUntil([&] { return runner->canReadLine() || runner->state() == QProcess::NotRunning; });
        return QString::fromUtf8(runner->readLine()).trimmed();
    }

    bool startUPowerd()
    {
        runner->write("start\n");
        if (!readLine().startsWith(QLatin1String("started")))
            return false;
        // "started" does not yet mean that upowerd serves its objects. Calls made too early return
        // errors, so the question is repeated until a real reply comes.
        return pollUntil([&] {
            return bus->call(kUpowerService, kUpowerKbdPath, kKbdInterface,
                             QStringLiteral("GetMaxBrightness"))
                       .type() == QDBusMessage::ReplyMessage;
        });
    }

    bool stopUPowerd()
    {
        runner->write("stop\n");
        return readLine() == QLatin1String("stopped");
    }

    // Reads the fake LED's file directly, without going through UPower, to show what really
    // reached the device.
    QByteArray ledFile() const
    {
        QFile file(ledsRoot + QStringLiteral("/kbd_backlight/brightness"));
        file.open(QIODevice::ReadOnly);
        return file.readAll().trimmed();
    }

    std::unique_ptr<KeyboardBacklight> find()
    {
        QStringList lookedAt;
        return KeyboardBacklightFinder::find({}, &lookedAt, bus->connection(), ledsRoot);
    }

    std::unique_ptr<PrivateBus> bus;
    // Owned by bus, so it is valid only as long as bus is.
    QProcess* runner = nullptr;
    QString ledsRoot;
};

using Change = std::pair<int, Origin>;

TEST_F(RealUPowerTest, FindsTheLedAndDrivesIt)
{
    const auto backlight = find();
    ASSERT_TRUE(backlight);
    EXPECT_EQ(backlight->name(), QStringLiteral("kbd_backlight"));
    EXPECT_EQ(backlight->writerName(), QStringLiteral("UPower"));
    EXPECT_EQ(backlight->maxBrightness(), 255);
    EXPECT_EQ(backlight->brightness(), 40);

    std::vector<Change> changes;
    QObject::connect(backlight.get(), &KeyboardBacklight::brightnessChanged,
                     [&](int raw, Origin origin) { changes.emplace_back(raw, origin); });
    // The fake's files are not truncated on write: values of three digits keep them clean.
    ASSERT_TRUE(backlight->setBrightness(200));
    ASSERT_TRUE(pollUntil([&] { return !changes.empty(); }));
    // Comparing the whole list also shows that our write was reported once, not a second time as
    // someone else's.
    EXPECT_EQ(changes, (std::vector<Change>{{200, Origin::ours}}));
    EXPECT_EQ(ledFile(), "200");

    // Another program asks UPower: its change is not ours.
    ASSERT_TRUE(bus->gdbusCall(kUpowerService, kUpowerKbdPath,
                               kKbdInterface + QStringLiteral(".SetBrightness"),
                               {QStringLiteral("150")}));
    // gdbusCall waits without running our event loop, so UPower's signal is handled only here.
    ASSERT_TRUE(pollUntil([&] { return changes.size() == 2; }));
    EXPECT_EQ(changes.back(), Change(150, Origin::elsewhere));

    // Straight to sysfs: UPower says nothing, a fresh read sees it.
    {
        // The inner scope closes the file, which writes out the buffered text before the
        // brightness is read.
        QFile file(ledsRoot + QStringLiteral("/kbd_backlight/brightness"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("77\n");
    }
    EXPECT_EQ(backlight->brightness(), 77);
    // Reading the new value did not itself report a change; the count stays at our 200 and the
    // other program's 150.
    EXPECT_EQ(changes.size(), 2u);
}

TEST_F(RealUPowerTest, AFadesWritesInFlightAreOursAndAnotherProgramsRepeatIsNot)
{
    const auto backlight = find();
    ASSERT_TRUE(backlight);
    std::vector<Change> changes;
    QObject::connect(backlight.get(), &KeyboardBacklight::brightnessChanged,
                     [&](int raw, Origin origin) { changes.emplace_back(raw, origin); });

    // Sent back to back, as a fade's steps may be, before any answer is in.
    std::vector<Change> expected;
    // Twenty writes go out without running the event loop in between, so UPower's answers can be
    // handled only after the last one.
    for (int raw = 101; raw <= 120; ++raw) {
        ASSERT_TRUE(backlight->setBrightness(raw));
        expected.emplace_back(raw, Origin::ours);
    }
    ASSERT_TRUE(pollUntil([&] { return changes.size() == expected.size(); }));
    // Order and origin must match for all twenty: none is lost, merged with another or taken for a
    // foreign change.
    EXPECT_EQ(changes, expected);

    // Another program sets a value we wrote a moment ago: its change, not our echo.
    ASSERT_TRUE(bus->gdbusCall(kUpowerService, kUpowerKbdPath,
                               kKbdInterface + QStringLiteral(".SetBrightness"),
                               {QStringLiteral("110")}));
    // 110 was the tenth value of the loop and the LED now stands at 120, so this is a real change.
    // Remembering written values after their answers had come would wrongly mark it as ours.
    ASSERT_TRUE(pollUntil([&] { return changes.size() == expected.size() + 1; }));
    EXPECT_EQ(changes.back(), Change(110, Origin::elsewhere));
}

TEST_F(RealUPowerTest, UPowerRestartingIsFollowed)
{
    const auto backlight = find();
    ASSERT_TRUE(backlight);
    QSignalSpy availability(backlight.get(), &KeyboardBacklight::availabilityChanged);

    ASSERT_TRUE(stopUPowerd());
    // The first availability change is the loss of UPower; the restart below has to add exactly
    // one more.
    ASSERT_TRUE(pollUntil([&] { return availability.count() == 1; }));
    EXPECT_FALSE(backlight->canWrite());
    EXPECT_FALSE(backlight->setBrightness(222));

    ASSERT_TRUE(startUPowerd());
    ASSERT_TRUE(pollUntil([&] { return availability.count() == 2; }));
    EXPECT_TRUE(backlight->canWrite());
    EXPECT_EQ(backlight->maxBrightness(), 255);
    // The same backlight object writes again after the restart, with no new search.
    ASSERT_TRUE(backlight->setBrightness(222));
    // Polls the file because the write is carried out by upowerd after setBrightness has returned.
    EXPECT_TRUE(pollUntil([&] { return ledFile() == "222"; }));
}

} // namespace
