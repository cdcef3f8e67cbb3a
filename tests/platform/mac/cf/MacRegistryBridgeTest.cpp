// The bridge's registry, value and event translation units on fake Core Foundation, IOKit
// and Core Graphics functions, under the Mac adapters and the engine's backends: every CF
// object, registry object and connection is given back, and values arrive as they were.

#include "FakeCoreFoundation.h"
#include "engine/IOKitPWMBackend.h"
#include "engine/mac/InputActivity.h"
#include "platform/mac/MacDisplay.h"
#include "platform/mac/MacIORegistry.h"
#include "platform/mac/MacInputEventSource.h"

#include <QVariantList>
#include <QVariantMap>
#include <gtest/gtest.h>

namespace vespera::platform::mac {
namespace {

using fakecf::Table;
using fakecf::Value;

// Wraps a table as a Value so that it can be nested as a property inside another table.
Value table(Table t)
{
    return {std::move(t)};
}

class MacRegistryBridgeTest : public ::testing::Test {
protected:
    void SetUp() override { fakecf::reset(); }
    // Runs after the test body's locals are destroyed, so what their destructors give back is
    // already counted. The first fault is read only when the check fails, as the list is otherwise
    // empty.
    void TearDown() override
    {
        const fakecf::World& w = fakecf::world();
        EXPECT_EQ(w.liveObjects, 0) << "Core Foundation objects not released";
        EXPECT_EQ(w.liveRegistry, 0) << "registry objects not released";
        EXPECT_EQ(w.liveConnections, 0) << "connections not closed";
        EXPECT_TRUE(w.faults.empty()) << w.faults.front();
    }

    MacIORegistry registry;
};

// Covers each kind of value the fake can build, including a list of mixed types and a nested
// table, read both as a whole and by single key.
TEST_F(MacRegistryBridgeTest, PropertiesArriveAsTheyAreAndEveryCopyIsReleased)
{
    fakecf::world().entries.push_back(
        {"kbd-backlight",
         "AppleARMBacklight",
         {{"high-period", {17LL}},
          {"enabled", {true}},
          {"ratio", {0.25}},
          {"name", {std::string("kbd")}},
          {"list", {std::vector<Value>{{1LL}, {std::string("two")}}}},
          {"DebugState", table({{"LastReportTime", {5'000'000'000LL}}})}}});
    const IOObject entry = registry.getMatchingService(ServiceMatching::name("kbd-backlight"));
    ASSERT_NE(entry, 0u);
    // One lookup takes exactly one matching dictionary.
    EXPECT_EQ(fakecf::world().matchingConsumed, 1);

    QVariant all;
    ASSERT_EQ(registry.createProperties(entry, &all), kKernSuccess);
    const QVariantMap map = all.toMap();
    EXPECT_EQ(map.value("high-period"), QVariant(qint64(17)));
    EXPECT_EQ(map.value("enabled"), QVariant(true));
    EXPECT_EQ(map.value("ratio"), QVariant(0.25));
    EXPECT_EQ(map.value("name"), QVariant(QStringLiteral("kbd")));
    EXPECT_EQ(map.value("list"), QVariant(QVariantList{qint64(1), QStringLiteral("two")}));
    EXPECT_EQ(registry.createProperty(entry, QStringLiteral("DebugState"))
                  .toMap()
                  .value("LastReportTime"),
              QVariant(qint64(5'000'000'000LL)));
    // A missing key must come back as an invalid QVariant, not as a zero or an empty value.
    EXPECT_FALSE(registry.createProperty(entry, QStringLiteral("absent")).isValid());
    registry.objectRelease(entry);
}

TEST_F(MacRegistryBridgeTest, AFailedTableReadReleasesWhatItWasHanded)
{
    fakecf::Entry entry{"kbd-backlight", "", {{"high-period", {3LL}}}};
    // Any non-zero status makes the fake hand over an empty dictionary along with the failure. The
    // bridge must pass this number on unchanged, and keeping the dictionary would leave
    // liveObjects at 1 in TearDown.
    entry.propertiesStatus = 0x2c7;
    fakecf::world().entries.push_back(entry);
    const IOObject handle = registry.getMatchingService(ServiceMatching::name("kbd-backlight"));
    QVariant properties;
    EXPECT_EQ(registry.createProperties(handle, &properties), 0x2c7);
    EXPECT_FALSE(properties.isValid());
    registry.objectRelease(handle);
}

TEST_F(MacRegistryBridgeTest, TheEnginesBackendsGiveBackEverythingTheyTook)
{
    fakecf::World& w = fakecf::world();
    w.entries.push_back({"backlight", "AppleARMBacklight", {{"high-period", {40LL}}}});
    w.entries.push_back({"IOHIDSystem", "IOHIDSystem", {{"HIDIdleTime", {1LL}}}});
    // Two keyboards that differ only in Built-In, so both have to be found by their shared class.
    for (bool builtIn : {true, false})
        w.entries.push_back({"keyboard",
                             "AppleHIDKeyboardEventDriverV2",
                             {{"Built-In", {builtIn}},
                              {"DebugState", table({{"LastReportTime", {2'000'000'000LL}}})}}});
    w.secondsSince = {{InputEventSource::kKeyDown, 7}, {InputEventSource::kFlagsChanged, 9}};
    MacInputEventSource events;
    {
        // The inner scope destroys the backend and the input reader before the display checks,
        // while the registry and event source they were given are still alive.
        IOKitPWMBackend backend(registry);
        EXPECT_TRUE(backend.isAvailable()) << "found by class after the name lookup failed";
        EXPECT_TRUE(backend.usesConnection());
        EXPECT_EQ(backend.readHighPeriod(), 40);
        // One dictionary went to the failed name lookup and one to the class lookup that followed.
        EXPECT_EQ(w.matchingConsumed, 2);

        InputActivity input(registry, events);
        EXPECT_EQ(input.keyboardCount(), 2);
        // Matches a LastReportTime of 2,000,000,000 taken as nanoseconds, not the 7 or 9 seconds
        // set for the events.
        EXPECT_DOUBLE_EQ(input.secondsSinceKeystroke(true), 2.0);
        // A refresh has to replace the keyboards it held: adding to them would give 4, and
        // dropping them without release would show in TearDown.
        input.refreshKeyboards();
        EXPECT_EQ(input.keyboardCount(), 2);
    }
    MacDisplay display;
    EXPECT_FALSE(display.isMainDisplayAsleep());
    // The same display object must see the change, so the state cannot be remembered from the
    // first call.
    w.displayAsleep = true;
    EXPECT_TRUE(display.isMainDisplayAsleep());
}

} // namespace
} // namespace vespera::platform::mac
