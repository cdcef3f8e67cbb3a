/*
 * Checks which idle clocks of a simulated Mac restart when a key, a modifier or the pointer is
 * used. read() gathers ages in seconds, some from the input event source and some from registry
 * properties, into one snapshot. The parameterised test lets the machine idle 5 s, performs one
 * action, waits 0.5 s and compares, so a restarted clock reads 0.5 and an untouched one 5.5. The
 * last test follows the external keyboard's report clock as the keyboard comes and goes.
 */
#include "platform/InputEventSource.h"
#include "platform/sim/SimulatedMac.h"

#include <functional>
#include <gtest/gtest.h>

using namespace vespera;
using platform::InputEventSource;
using platform::IOObject;
using platform::ServiceMatching;
using sim::KeyboardKind;
using sim::SimulatedMac;

namespace {

// Every idle measure the program can read, in seconds.
struct Counters {
    // The brace lists in the test cases fill these fields by position, so reordering them would
    // silently shift the expected numbers.
    double keyDown;
    double flagsChanged;
    double anyInput;
    double hidIdle;
    double builtInReport;
    double externalReport;
};

Counters read(SimulatedMac& mac)
{
    auto p = mac.macApis();
    auto& registry = p.registry;
    const IOObject hid = registry.getMatchingService(ServiceMatching::ofClass("IOHIDSystem"));
    Counters c{};
    c.keyDown = p.input.secondsSinceLastEventType(InputEventSource::kHidSystemState,
                                                  InputEventSource::kKeyDown);
    c.flagsChanged = p.input.secondsSinceLastEventType(InputEventSource::kHidSystemState,
                                                       InputEventSource::kFlagsChanged);
    c.anyInput = p.input.secondsSinceLastEventType(InputEventSource::kHidSystemState,
                                                   InputEventSource::kAnyInput);
    // HIDIdleTime is in nanoseconds: 5'500'000'000 becomes 5.5.
    c.hidIdle = static_cast<double>(registry.createProperty(hid, "HIDIdleTime").toLongLong()) / 1e9;
    registry.objectRelease(hid);

    IOObject iterator = 0;
    registry.getMatchingServices(ServiceMatching::ofClass("AppleHIDKeyboardEventDriverV2"),
                                 &iterator);
    // -1 marks an absent external keyboard, since an age cannot be negative.
    c.externalReport = -1;
    // The iterator returns 0 at its end, which stops the loop; any other value is a handle to
    // release.
    while (const IOObject k = registry.iteratorNext(iterator)) {
        // Despite its name, LastReportTime is read as an age in nanoseconds, so 500'000'000 gives
        // 0.5. Built-In then selects the field that receives it.
        const double report = static_cast<double>(registry.createProperty(k, "DebugState")
                                                      .toMap()
                                                      .value("LastReportTime")
                                                      .toLongLong()) /
                              1e9;
        (registry.createProperty(k, "Built-In").toBool() ? c.builtInReport : c.externalReport) =
            report;
        registry.objectRelease(k);
    }
    registry.objectRelease(iterator);
    return c;
}

struct InputCase {
    const char* name;
    std::function<void(SimulatedMac&)> act;
    Counters expected; // after 5 s of nothing, then the action
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// InputCase.
void PrintTo(const InputCase& c, std::ostream* os)
{
    *os << c.name;
}

class PersonMovesTheRightCounters : public ::testing::TestWithParam<InputCase> {};

TEST_P(PersonMovesTheRightCounters, Check)
{
    SimulatedMac mac;
    // Attached before the wait so that its report clock, which starts at attach, also reaches 5.5
    // when left alone.
    mac.attachExternalKeyboard();
    mac.advance(5);
    GetParam().act(mac);
    mac.advance(0.5);
    const Counters c = read(mac);
    const Counters& e = GetParam().expected;
    EXPECT_NEAR(c.keyDown, e.keyDown, 1e-6);
    EXPECT_NEAR(c.flagsChanged, e.flagsChanged, 1e-6);
    EXPECT_NEAR(c.anyInput, e.anyInput, 1e-6);
    EXPECT_NEAR(c.hidIdle, e.hidIdle, 1e-6);
    EXPECT_NEAR(c.builtInReport, e.builtInReport, 1e-6);
    EXPECT_NEAR(c.externalReport, e.externalReport, 1e-6);
    // Fails if read() keeps an entry or iterator handle.
    EXPECT_EQ(mac.outstandingHandles(), 0);
}

// A modifier restarts flagsChanged but not keyDown, and a key does the reverse. The pointer
// restarts neither, nor a keyboard report, yet anyInput and hidIdle drop to 0.5 for it too.
INSTANTIATE_TEST_SUITE_P(
    Inputs, PersonMovesTheRightCounters,
    ::testing::Values(InputCase{"Nothing", [](SimulatedMac&) {}, {5.5, 5.5, 5.5, 5.5, 5.5, 5.5}},
                      InputCase{"BuiltInKey",
                                [](SimulatedMac& m) { m.pressKey(KeyboardKind::BuiltIn); },
                                {0.5, 5.5, 0.5, 0.5, 0.5, 5.5}},
                      InputCase{"ExternalKey",
                                [](SimulatedMac& m) { m.pressKey(KeyboardKind::External); },
                                {0.5, 5.5, 0.5, 0.5, 5.5, 0.5}},
                      InputCase{"BuiltInModifier",
                                [](SimulatedMac& m) { m.pressModifier(KeyboardKind::BuiltIn); },
                                {5.5, 0.5, 0.5, 0.5, 0.5, 5.5}},
                      InputCase{"ExternalModifier",
                                [](SimulatedMac& m) { m.pressModifier(KeyboardKind::External); },
                                {5.5, 0.5, 0.5, 0.5, 5.5, 0.5}},
                      InputCase{"Pointer",
                                [](SimulatedMac& m) { m.movePointer(); },
                                {5.5, 5.5, 0.5, 0.5, 5.5, 5.5}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(SimInput, ExternalKeyboardComesAndGoes)
{
    SimulatedMac mac;
    EXPECT_FALSE(mac.hasExternalKeyboard());
    mac.pressKey(KeyboardKind::External); // no such keyboard: nothing happens
    mac.advance(1);
    EXPECT_NEAR(read(mac).keyDown, 1.0, 1e-9);
    EXPECT_DOUBLE_EQ(read(mac).externalReport, -1);

    mac.attachExternalKeyboard();
    EXPECT_TRUE(mac.hasExternalKeyboard());
    // A clock running since the machine was created would read 1.0 here.
    EXPECT_NEAR(read(mac).externalReport, 0.0, 1e-9); // its report clock starts at attach
    mac.removeExternalKeyboard();
    EXPECT_FALSE(mac.hasExternalKeyboard());
    EXPECT_DOUBLE_EQ(read(mac).externalReport, -1);

    mac.attachExternalKeyboard(); // a fresh entry, listed after the built-in one
    // Any age of 0 or more proves the keyboard is listed again, because absence reads -1.
    EXPECT_GE(read(mac).externalReport, 0.0);
    EXPECT_EQ(mac.outstandingHandles(), 0);
}

} // namespace
