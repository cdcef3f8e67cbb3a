/*
 * Checks MacIORegistry alone and then beneath IOKitPWMBackend and InputActivity: how property
 * values become QVariants, how failures are passed on, and that every handle taken is given back.
 * A test lists services with Plist properties in the fake machine, finds them through the registry
 * and compares what comes out. Handles a test takes itself it must release itself; those taken by
 * an engine object are released by that object, which is why several tests end its life or rebuild
 * it before counting what is still live.
 */
#include "platform/mac/MacIORegistry.h"

#include "MacTestFixture.h"
#include "engine/IOKitPWMBackend.h"
#include "engine/mac/InputActivity.h"
#include "platform/mac/MacInputEventSource.h"

#include <QVariantList>
#include <QVariantMap>

namespace vespera::platform::mac {
namespace {

using fakemac::Plist;

class MacIORegistryTest : public MacTest {
protected:
    MacIORegistry registry;
};

// One property "p" per row is read by the same route: find the service, copy the property,
// compare, release the service.
TEST_F(MacIORegistryTest, ConvertsEachKindOfPropertyAndReleasesTheCopy)
{
    struct Case {
        const char* what;
        Plist plist;
        QVariant expected;
    };
    // Integers are expected as qint64 whatever their size, also inside arrays and tables. The data
    // row passes its length, 3, on both sides because a zero byte sits in the middle and would
    // otherwise end the text after one byte.
    const Case cases[] = {
        {"boolean", Plist::of(true), QVariant(true)},
        {"integer", Plist::of(42), QVariant(qint64(42))},
        {"negative integer", Plist::of(-7), QVariant(qint64(-7))},
        {"real", Plist::of(12.5), QVariant(12.5)},
        {"string", Plist::of("AppleARMBacklight"), QVariant(QStringLiteral("AppleARMBacklight"))},
        {"data", Plist::data(std::string("\x01\x00\x02", 3)),
         QVariant(QByteArray("\x01\x00\x02", 3))},
        {"array", Plist::array({Plist::of(1), Plist::of("two")}),
         QVariant(QVariantList{qint64(1), QStringLiteral("two")})},
        {"table", Plist::dictionary({{Plist::of("LastReportTime"), Plist::of(5)}}),
         QVariant(QVariantMap{{QStringLiteral("LastReportTime"), qint64(5)}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every row adds a service of the same name, so without a reset the lookup could return an
        // earlier row's entry.
        fakemac::reset();
        mac().services.push_back({"kbd-backlight", "AppleARMBacklight", {{"p", c.plist}}});
        const IOObject entry = registry.getMatchingService(ServiceMatching::name("kbd-backlight"));
        ASSERT_NE(entry, 0u);
        const QVariant value = registry.createProperty(entry, QStringLiteral("p"));
        // QVariant equality converts between number types, so an int 42 would equal a qint64 42.
        // Comparing the type first catches that.
        EXPECT_EQ(value.typeId(), c.expected.typeId());
        EXPECT_EQ(value, c.expected);
        registry.objectRelease(entry);
        expectNothingHeld();
    }
}

// Separates two answers a caller may confuse: a property that exists but cannot be represented
// gives a valid QVariant of type Nullptr, an absent one gives an invalid QVariant.
TEST_F(MacIORegistryTest, ValuesTheProgramDoesNotReadArePresentButOfNoReadableType)
{
    mac().services.push_back({"kbd-backlight",
                              "",
                              {{"date", Plist::other()},
                               {"numberKeys", Plist::dictionary({{Plist::of(1), Plist::of(2)}})},
                               {"nested", Plist::array({Plist::other()})}}});
    const IOObject entry = registry.getMatchingService(ServiceMatching::name("kbd-backlight"));

    const QVariant date = registry.createProperty(entry, QStringLiteral("date"));
    EXPECT_TRUE(date.isValid());
    EXPECT_EQ(date.typeId(), QMetaType::Nullptr);
    EXPECT_EQ(registry.createProperty(entry, QStringLiteral("numberKeys")).typeId(),
              QMetaType::Nullptr)
        << "a table with a key that is not a string is no string-keyed table";
    // An unreadable element keeps its place in the list, so the size stays 1 and the positions of
    // other elements would not shift.
    const QVariantList nested = registry.createProperty(entry, QStringLiteral("nested")).toList();
    ASSERT_EQ(nested.size(), 1);
    EXPECT_EQ(nested[0].typeId(), QMetaType::Nullptr);
    EXPECT_FALSE(registry.createProperty(entry, QStringLiteral("absent")).isValid());
    registry.objectRelease(entry);
}

TEST_F(MacIORegistryTest, FailedTableReadGivesItsCodeAndNoValue)
{
    fakemac::Service service{"kbd-backlight", "", {{"high-period", Plist::of(9)}}};
    // The code is above the largest positive int, so it is cast to fit the status field and cast
    // again to KernReturn for the comparison.
    service.propertiesStatus = static_cast<int>(0xe00002c7);
    mac().services.push_back(service);
    const IOObject entry = registry.getMatchingService(ServiceMatching::name("kbd-backlight"));

    // Filled beforehand to prove that a failed read clears the output rather than leaving the
    // caller's old value in it.
    QVariant properties = QStringLiteral("stale");
    EXPECT_EQ(registry.createProperties(entry, &properties), static_cast<KernReturn>(0xe00002c7));
    EXPECT_FALSE(properties.isValid());
    registry.objectRelease(entry);
}

// The engine's backends on the Mac registry: each handle they take is given back.
TEST_F(MacIORegistryTest, PwmBackendFindsTheDriverByClassAndGivesEverythingBack)
{
    // The entry name differs from "kbd-backlight", so only the driver class can lead the backend
    // to this service.
    fakemac::Service driver{"backlight0",
                            "AppleARMBacklight",
                            {{"high-period", Plist::of(17)}, {"brightness", Plist::of(3)}}};
    driver.openStatus = static_cast<int>(0xe00002e2); // the connection is refused
    mac().services.push_back(driver);
    {
        IOKitPWMBackend backend(registry);
        // A refused connection does not make the backend unavailable; it works through the
        // "brightness" property instead.
        EXPECT_TRUE(backend.isAvailable());
        EXPECT_FALSE(backend.usesConnection());
        EXPECT_EQ(backend.workingPropertyKey(), QStringLiteral("brightness"));
        EXPECT_EQ(backend.readHighPeriod(), 17);
        // Checked while the backend is alive: property copies are released after each read, not
        // kept until destruction.
        EXPECT_EQ(mac().liveValues, 0);
    }
    // TearDown: the service was released.
}

TEST_F(MacIORegistryTest, PwmBackendClosesItsConnectionAndReadsNoneForARealHighPeriod)
{
    // The class name is empty this time, so the match rests on the entry name. The period 17.5 is
    // a real and must be read as none, not cut to 17.
    mac().services.push_back({"kbd-backlight", "", {{"high-period", Plist::of(17.5)}}});
    {
        IOKitPWMBackend backend(registry);
        EXPECT_TRUE(backend.usesConnection());
        EXPECT_EQ(mac().liveConnections.size(), 1u);
        EXPECT_EQ(backend.readHighPeriod(), std::nullopt);
    }
}

// With no services listed, construction must succeed and the queries must answer with nothing
// instead of failing.
TEST_F(MacIORegistryTest, PwmBackendWithoutDriverHoldsNothing)
{
    IOKitPWMBackend backend(registry);
    EXPECT_FALSE(backend.isAvailable());
    EXPECT_EQ(backend.readHighPeriod(), std::nullopt);
    EXPECT_EQ(backend.dumpProperties(), std::nullopt);
}

TEST_F(MacIORegistryTest, KeyboardsAreReadFromTheRegistryAndReleasedOnEveryRebuild)
{
    // Builds the nested table a keyboard entry carries; 4'000'000'000 nanoseconds come back below
    // as 4.0 seconds.
    const auto debugState = [](long long nanoseconds) {
        return Plist::dictionary({{Plist::of("LastReportTime"), Plist::of(nanoseconds)}});
    };
    mac().services.push_back({"IOHIDSystem", "IOHIDSystem", {{"HIDIdleTime", Plist::of(1)}}});
    mac().services.push_back(
        {"keyboard",
         "AppleHIDKeyboardEventDriverV2",
         {{"Built-In", Plist::of(true)}, {"DebugState", debugState(4'000'000'000)}}});
    mac().services.push_back({"keyboard",
                              "AppleHIDKeyboardEventDriverV2",
                              {{"DebugState", debugState(1'000'000'000)}}}); // no "Built-In"
    // The values are chosen to differ (0.5 and 9 here, 4.0 and 1.0 in the keyboard records), so
    // each result below names its source.
    mac().secondsSince = {{InputEventSource::kKeyDown, 0.5}, {InputEventSource::kFlagsChanged, 9}};
    // Declared outside the block so that it outlives the InputActivity built on it.
    MacInputEventSource events;
    {
        InputActivity input(registry, events);
        EXPECT_NE(input.hidSystem(), 0u);
        EXPECT_EQ(input.keyboardCount(), 2);
        EXPECT_DOUBLE_EQ(input.secondsSinceKeystroke(true), 4.0)
            << "the built-in keyboard's own record, without the window server's counters";
        // Asked about all input, the key-down counter's 0.5 wins as the most recent.
        EXPECT_DOUBLE_EQ(input.secondsSinceKeystroke(false), 0.5);

        input.refreshKeyboards();
        // A rebuild that forgot the previous two entries would leave 5 objects here.
        EXPECT_EQ(mac().liveObjects.size(), 3u) << "the HID system and the two keyboards";

        // When matching fails, the old keyboards must still be released and the list left empty,
        // not kept from the previous round.
        mac().matchingServicesStatus = static_cast<int>(0xe00002bc);
        input.refreshKeyboards();
        EXPECT_EQ(input.keyboardCount(), 0);
        EXPECT_EQ(mac().liveObjects.size(), 1u) << "only the HID system is still held";
    }
}

} // namespace
} // namespace vespera::platform::mac
