// The backlight against python3-dbusmock serving UPower's KbdBacklight object from our own
// template, on a private system bus.
#include "LedTree.h"
#include "Poll.h"
#include "PrivateBus.h"
#include "platform/linux/KeyboardBacklightFinder.h"
#include "platform/linux/UPowerKeyboardBacklight.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using vespera::platform::KeyboardBacklight;
using vespera::platform::KeyboardBacklightFinder;
using Origin = KeyboardBacklight::ChangeOrigin;

namespace {

const QString kUpower = QStringLiteral("org.freedesktop.UPower");
const QString kKbdPath = QStringLiteral("/org/freedesktop/UPower/KbdBacklight");
const QString kMockInterface = QStringLiteral("org.freedesktop.DBus.Mock");

// VESPERA_TEST_TEMPLATES must be a string literal defined by the build, since QStringLiteral
// pastes it into a literal of its own.
QString templatePath()
{
    return QStringLiteral(VESPERA_TEST_TEMPLATES) + QStringLiteral("/kbd_backlight.py");
}

using Change = std::pair<int, Origin>;

// Every brightnessChanged of one backlight, in order.
struct ChangeLog {
    explicit ChangeLog(KeyboardBacklight& backlight)
    {
        // The context object is the receiver, so the connection ends with the log and the lambda
        // cannot run on a dead this. Being a QObject, it also makes the log uncopyable, which
        // keeps the captured pointer valid.
        QObject::connect(&backlight, &KeyboardBacklight::brightnessChanged, &context,
                         [this](int raw, Origin origin) { changes.emplace_back(raw, origin); });
    }
    QObject context;
    std::vector<Change> changes;
};

// Each test gets a private bus and its own LED tree. A test starts the mock with startUPower()
// before it calls find(), and keeps the backlight as a local, so the backlight is gone before the
// fixture takes the bus down.
class UPowerMockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        QString missing = PrivateBus::missingPrograms({QStringLiteral("dbus-daemon")});
        // Asked only when dbus-daemon is there, so the skip message names the first thing that is
        // lacking.
        if (missing.isEmpty())
            missing = PrivateBus::missingDbusmock();
        // A skip in SetUp() also keeps the test body from running, so no test meets the null bus.
        if (!missing.isEmpty())
            GTEST_SKIP() << "UPower mock tests need dbus-daemon and python3-dbusmock; "
                         << missing.toStdString();
        bus = std::make_unique<PrivateBus>();
        ASSERT_TRUE(bus->error().isEmpty()) << bus->error().toStdString();
    }

    // Puts the mock on the bus with its start values as JSON: startUPower(255, 40) passes
    // {"MaxBrightness": 255, "Brightness": 40}. Callers assert that the result is not null, and
    // need the pointer only if they stop the process later.
    QProcess* startUPower(int max, int brightness)
    {
        return bus->startMock(
            kUpower, templatePath(),
            QStringLiteral(R"({"MaxBrightness": %1, "Brightness": %2})").arg(max).arg(brightness));
    }

    std::unique_ptr<KeyboardBacklight> find(const QString& device = {})
    {
        // Bus and LED root are both passed in, so the search sees the mock and the test's LED tree
        // instead of the host's own. The finder notes in lookedAt what it considered, which the
        // tests print or check.
        return KeyboardBacklightFinder::find(device, &lookedAt, bus->connection(), leds.root());
    }

    // A change made by someone else, announced with the given source.
    void changeElsewhere(int value, const char* source)
    {
        const auto reply =
            bus->call(kUpower, kKbdPath, kMockInterface, QStringLiteral("ChangeBrightness"),
                      {value, QLatin1String(source)});
        // A failed assertion here only leaves this helper; the calling test goes on and is marked
        // as failed.
        ASSERT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
    }

    // Asks the mock itself, past the backlight under test, so a test can check what really
    // arrived. An error reply without arguments gives -1, which no valid brightness equals.
    int mockBrightness()
    {
        const auto reply =
            bus->call(kUpower, kKbdPath, QStringLiteral("org.freedesktop.UPower.KbdBacklight"),
                      QStringLiteral("GetBrightness"));
        return reply.arguments().value(0, -1).toInt();
    }

    LedTree leds;
    std::unique_ptr<PrivateBus> bus;
    QStringList lookedAt;
};

// One machine to search and what must come of it.
struct Discovery {
    const char* label;
    std::optional<int> upowerMax; // none: UPower not running
    QStringList ledNames;         // LEDs in sysfs, all max 3
    QString device;               // --device
    // When false the test ends after this check, so writer and name are not compared.
    bool found;
    const char* writer;
    const char* name;
};

// GoogleTest finds this by argument-dependent lookup and prints the label where it would otherwise
// dump the struct's bytes.
void PrintTo(const Discovery& discovery, std::ostream* os)
{
    *os << discovery.label;
}

class UPowerDiscovery : public UPowerMockTest, public ::testing::WithParamInterface<Discovery> {};

TEST_P(UPowerDiscovery, PicksTheRightLedAndWriter)
{
    const Discovery& c = GetParam();
    // No value leaves the UPower name without an owner, while 0 starts a UPower that reports a
    // maximum of 0. The two are different cases.
    if (c.upowerMax) {
        ASSERT_TRUE(startUPower(*c.upowerMax, 0));
    }
    // The tree must be complete before find() looks at it. Each LED has brightness 1 of 3, so a
    // maximum of 3 shows that the sysfs files were read.
    for (const QString& name : c.ledNames)
        leds.add(name, "1\n", "3\n");

    const auto backlight = find(c.device);
    // Stops the test on a mismatch, because the checks below dereference the backlight; the
    // message lists what the finder looked at.
    ASSERT_EQ(backlight != nullptr, c.found) << lookedAt.join(u'\n').toStdString();
    // The list has to be filled on success as well as on failure.
    EXPECT_FALSE(lookedAt.isEmpty());
    if (!backlight)
        return;
    EXPECT_TRUE(backlight->isPresent());
    EXPECT_EQ(backlight->writerName(), QLatin1String(c.writer));
    EXPECT_EQ(backlight->name(), QLatin1String(c.name));
    // The maximum must come from the chosen source: in the first row UPower gives 255 although the
    // LED's file says 3. Only rows with a upowerMax may name UPower as writer, or the dereference
    // has nothing to read.
    EXPECT_EQ(backlight->maxBrightness(),
              QLatin1String(c.writer) == QLatin1String("UPower") ? *c.upowerMax : 3);
    // Without logind on the bus there is no writer for a sysfs LED, and the user is told.
    EXPECT_EQ(backlight->canWrite(), backlight->unavailableReason().isEmpty());
}

const QString kApple = QStringLiteral("apple::kbd_backlight");
const QString kTpacpi = QStringLiteral("tpacpi::kbd_backlight");
// Not a keyboard backlight by name: it is not found by itself, yet it is accepted when the device
// option asks for it.
const QString kCapsLock = QStringLiteral("input3::capslock");

// UPower does not say which LED it drives. With exactly one keyboard LED in sysfs the backlight
// takes that LED's name; with none or two it is plain "kbd_backlight". A requested device outranks
// UPower: asking for the caps lock LED passes UPower over, and asking for an LED that does not
// exist finds nothing even though UPower is running.
INSTANTIATE_TEST_SUITE_P(
    Machines, UPowerDiscovery,
    ::testing::Values(
        Discovery{"upowerWithItsLed",
                  255,
                  {kApple, kCapsLock},
                  {},
                  true,
                  "UPower",
                  "apple::kbd_backlight"},
        Discovery{"upowerWithoutSysfs", 100, {}, {}, true, "UPower", "kbd_backlight"},
        Discovery{
            "upowerAmongTwoLeds", 255, {kApple, kTpacpi}, {}, true, "UPower", "kbd_backlight"},
        Discovery{"sysfsOnlyWithoutLogind",
                  std::nullopt,
                  {kTpacpi, kCapsLock},
                  {},
                  true,
                  "",
                  "tpacpi::kbd_backlight"},
        Discovery{"nothing", std::nullopt, {kCapsLock}, {}, false, "", ""},
        Discovery{"upowerZeroMaxAndNoLed", 0, {}, {}, false, "", ""},
        Discovery{"deviceIsUPowersOnlyLed",
                  255,
                  {kApple},
                  kApple,
                  true,
                  "UPower",
                  "apple::kbd_backlight"},
        Discovery{"deviceOtherThanUPowers",
                  255,
                  {kApple, kCapsLock},
                  kCapsLock,
                  true,
                  "",
                  "input3::capslock"},
        Discovery{"deviceMissing", 255, {kApple}, QStringLiteral("nope"), false, "", ""}),
    [](const auto& param) { return std::string(param.param.label); });

TEST_F(UPowerMockTest, BrokenSysfsLedIsPassedOverForTheNextOne)
{
    // The text "zero" does not parse as a maximum, so this LED must be dropped with a reason in
    // lookedAt, and the search must go on.
    leds.add(QStringLiteral("a::kbd_backlight"), "1\n", "zero\n");
    leds.add(QStringLiteral("b::kbd_backlight"), "2\n", "3\n");
    const auto backlight = find();
    ASSERT_TRUE(backlight);
    EXPECT_EQ(backlight->name(), QStringLiteral("b::kbd_backlight"));
    EXPECT_EQ(backlight->brightness(), 2);
    EXPECT_TRUE(lookedAt.join(u'\n').contains(QStringLiteral("no usable max_brightness")));
}

TEST_F(UPowerMockTest, WritesAreClampedAndComeBackAsOurs)
{
    ASSERT_TRUE(startUPower(255, 40));
    const auto backlight = find();
    // Both halves matter: without a writer the setBrightness() calls below would fail for another
    // reason than the one tested.
    ASSERT_TRUE(backlight && backlight->canWrite());
    EXPECT_EQ(backlight->brightness(), 40);
    // Connected before the first write, or early changes would be missed.
    ChangeLog log(*backlight);

    EXPECT_TRUE(backlight->setBrightness(120));
    // Values out of range are clamped, not refused, so the call still returns true: 999 becomes
    // 255 and -3 becomes 0.
    EXPECT_TRUE(backlight->setBrightness(999));
    EXPECT_TRUE(backlight->setBrightness(-3));
    // The changes arrive through the event loop, which pollUntil() spins, so the log is complete
    // only after this wait.
    ASSERT_TRUE(pollUntil([&] { return log.changes.size() == 3; }));
    EXPECT_EQ(log.changes,
              (std::vector<Change>{{120, Origin::ours}, {255, Origin::ours}, {0, Origin::ours}}));
    // The mock's own value shows that the clamped 0 was really sent and is not just the
    // backlight's idea of it.
    EXPECT_EQ(mockBrightness(), 0);
    EXPECT_EQ(backlight->brightness(), 0);
}

TEST_F(UPowerMockTest, FadeStepsAreAllOursAndKeysInBetweenAreNot)
{
    ASSERT_TRUE(startUPower(255, 0));
    const auto backlight = find();
    ASSERT_TRUE(backlight);
    ChangeLog log(*backlight);

    // A fade's steps leave before any comes back.
    for (int raw = 1; raw <= 8; ++raw)
        backlight->setBrightness(raw);
    // One change per step is expected; steps merged into fewer changes would time out here.
    ASSERT_TRUE(pollUntil([&] { return log.changes.size() == 8; }));
    for (const auto& [raw, origin] : log.changes)
        EXPECT_EQ(origin, Origin::ours) << raw;

    // The keys (reported by the kernel), another program's SetBrightness, and the keys
    // landing on a value we wrote earlier: none of them is ours.
    changeElsewhere(30, "internal");
    changeElsewhere(77, "external");
    // 8 is also the last step of the fade above, so comparing values alone would take this change
    // for ours.
    changeElsewhere(8, "internal");
    ASSERT_TRUE(pollUntil([&] { return log.changes.size() == 11; }));
    // The first eight entries belong to the fade; the three after it must come in the order they
    // were made.
    EXPECT_EQ(std::vector<Change>(log.changes.begin() + 8, log.changes.end()),
              (std::vector<Change>{
                  {30, Origin::elsewhere}, {77, Origin::elsewhere}, {8, Origin::elsewhere}}));
}

TEST_F(UPowerMockTest, ChangesLandingOnTheValueWeLastWroteAreNotOurs)
{
    ASSERT_TRUE(startUPower(255, 0));
    const auto backlight = find();
    ASSERT_TRUE(backlight);
    ChangeLog log(*backlight);

    // Our write is answered; then the keys, and another program, set the very same value.
    ASSERT_TRUE(backlight->setBrightness(120));
    // Waiting for the answer means no write is outstanding when 120 comes again, so nothing is
    // left for the next two changes to be matched with.
    ASSERT_TRUE(pollUntil([&] { return log.changes.size() == 1; }));
    changeElsewhere(120, "internal");
    changeElsewhere(120, "external");
    ASSERT_TRUE(pollUntil([&] { return log.changes.size() == 3; }));
    EXPECT_EQ(log.changes,
              (std::vector<Change>{
                  {120, Origin::ours}, {120, Origin::elsewhere}, {120, Origin::elsewhere}}));

    // A fade's steps in flight are still told apart from the keys between them.
    for (int raw : {121, 122, 123})
        backlight->setBrightness(raw);
    // 122 is also one of the three steps just sent, so the same value arrives once from us and
    // once from the keys.
    changeElsewhere(122, "internal");
    // Three changes from before, three steps and one key press make seven.
    ASSERT_TRUE(pollUntil([&] { return log.changes.size() == 7; }));
    std::vector<Change> rest(log.changes.begin() + 3, log.changes.end());
    // Only the counts are checked, not the order, so the test does not depend on where the key
    // press lands among the steps.
    EXPECT_EQ(std::count(rest.begin(), rest.end(), Change(122, Origin::elsewhere)), 1);
    EXPECT_EQ(std::count_if(rest.begin(), rest.end(),
                            [](const Change& c) { return c.second == Origin::ours; }),
              3);
}

TEST_F(UPowerMockTest, UnannouncedChangeIsReadAfresh)
{
    ASSERT_TRUE(startUPower(255, 10));
    const auto backlight = find();
    ASSERT_TRUE(backlight);
    ChangeLog log(*backlight);
    // The mock changes its value without sending a signal, so a backlight that answered from a
    // remembered value would still say 10.
    ASSERT_EQ(
        bus->call(kUpower, kKbdPath, kMockInterface, QStringLiteral("SetBrightnessSilently"), {66})
            .type(),
        QDBusMessage::ReplyMessage);
    EXPECT_EQ(backlight->brightness(), 66);
    // Reading the new value must not itself be reported as a change.
    EXPECT_TRUE(log.changes.empty());
}

TEST_F(UPowerMockTest, OddValuesFromUPowerAreClampedOrIgnored)
{
    // The mock starts above its own maximum: 500 of 100 has to be read as 100.
    ASSERT_TRUE(startUPower(100, 500));
    const auto backlight = find();
    ASSERT_TRUE(backlight);
    EXPECT_EQ(backlight->brightness(), 100);
    ASSERT_EQ(
        bus->call(kUpower, kKbdPath, kMockInterface, QStringLiteral("SetBrightnessSilently"), {-7})
            .type(),
        QDBusMessage::ReplyMessage);
    // A negative value is treated as unknown rather than as 0, which would read as a backlight
    // that is switched off.
    EXPECT_EQ(backlight->brightness(), std::nullopt);
    EXPECT_TRUE(backlight->setBrightness(50)); // still usable
}

TEST_F(UPowerMockTest, UPowerGoingAndComingBackIsFollowed)
{
    QProcess* first = startUPower(255, 40);
    ASSERT_TRUE(first);
    const auto backlight = find();
    ASSERT_TRUE(backlight);
    // The spy is attached before the process stops, so the first signal cannot slip by.
    QSignalSpy availability(backlight.get(), &KeyboardBacklight::availabilityChanged);

    PrivateBus::stop(first);
    ASSERT_TRUE(pollUntil([&] { return availability.count() == 1; }));
    EXPECT_FALSE(backlight->canWrite());
    EXPECT_FALSE(backlight->unavailableReason().isEmpty());
    // While UPower is away a write is refused at once and the brightness is unknown, not the last
    // 40.
    EXPECT_FALSE(backlight->setBrightness(10));
    EXPECT_EQ(backlight->brightness(), std::nullopt);

    // Back, on another driver with another range.
    ASSERT_TRUE(startUPower(3, 1));
    // The same backlight object must pick up the new owner of the name; find() is not called
    // again.
    ASSERT_TRUE(pollUntil([&] { return availability.count() == 2; }));
    EXPECT_TRUE(backlight->canWrite());
    EXPECT_EQ(backlight->maxBrightness(), 3);
    EXPECT_EQ(backlight->brightness(), 1);
    ChangeLog log(*backlight);
    // 200 fits the old range of 255 but not the new one of 3, so the result shows which maximum
    // the clamp uses.
    EXPECT_TRUE(backlight->setBrightness(200));
    ASSERT_TRUE(pollUntil([&] { return !log.changes.empty(); }));
    EXPECT_EQ(log.changes.front(), Change(3, Origin::ours));
}

} // namespace
