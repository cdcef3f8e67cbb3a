/*
 * Checks how InputActivity reports the seconds since the last keystroke, for all keyboards or for
 * the built-in one alone, against a simulated Mac whose clock the tests advance by hand. The
 * fixture owns both the machine and the object under test: a test arranges faults and keyboards,
 * calls build(), then presses keys and lets time pass. One parameterized test replays a fixed key
 * sequence under different driver faults, so the age that comes back tells which source answered.
 * Other tests count the machine's outstanding handles across refreshes and destruction.
 */
#include "engine/mac/InputActivity.h"

#include "platform/InputEventSource.h"
#include "platform/sim/SimulatedMac.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace vespera {
namespace {

using sim::KeyboardKind;

constexpr double kTolerance = 0.01;

class InputActivityTest : public ::testing::Test {
protected:
    // Separate from the fixture's construction so that a test can set faults and attach keyboards
    // first; InputActivity then meets them when it is constructed.
    void build()
    {
        const platform::MacApis p = mac.macApis();
        activity = std::make_unique<InputActivity>(p.registry, p.input);
    }

    // The smaller of the window server's two keystroke counters.
    double windowServerKeystrokeAge()
    {
        using platform::InputEventSource;
        const platform::MacApis p = mac.macApis();
        return std::min(p.input.secondsSinceLastEventType(InputEventSource::kHidSystemState,
                                                          InputEventSource::kKeyDown),
                        p.input.secondsSinceLastEventType(InputEventSource::kHidSystemState,
                                                          InputEventSource::kFlagsChanged));
    }

    // Declared before activity and so destroyed after it: the simulator still exists when
    // InputActivity gives back its handles.
    sim::SimulatedMac mac;
    std::unique_ptr<InputActivity> activity;
};

// A key on the built-in keyboard 25 s ago and one on an external keyboard 5 s ago; which of
// the two each configuration sees.
struct KeystrokeCase {
    const char* name;
    // May be empty, which means a healthy machine; the test checks it before calling.
    std::function<void(sim::Faults&)> fault;
    bool builtInOnly;
    double expectedAge;
};

void PrintTo(const KeystrokeCase& c, std::ostream* os)
{
    *os << c.name;
}

class KeystrokeAgeTest : public InputActivityTest,
                         public ::testing::WithParamInterface<KeystrokeCase> {};

TEST_P(KeystrokeAgeTest, SeesTheKeyboardsItShould)
{
    const KeystrokeCase& c = GetParam();
    if (c.fault)
        c.fault(mac.faults());
    // Must come before build(): a keyboard attached later is counted only after
    // refreshKeyboards().
    mac.attachExternalKeyboard();
    build();

    // The built-in key falls at 100 s and the external one at 120 s, and the question is asked at
    // 125 s. That gives 25 s for the built-in keyboard and 5 s for the latest key on either.
    mac.advance(100);
    mac.pressKey(KeyboardKind::BuiltIn);
    mac.advance(20);
    mac.pressKey(KeyboardKind::External);
    mac.advance(5);

    EXPECT_NEAR(activity->secondsSinceKeystroke(c.builtInOnly), c.expectedAge, kTolerance);
    // Counting every keyboard is never later than what the window server knows.
    EXPECT_LE(activity->secondsSinceKeystroke(false), windowServerKeystrokeAge() + kTolerance);
}

// A built-in-only case that expects 5 instead of 25 has fallen back to an age that includes the
// external key.
INSTANTIATE_TEST_SUITE_P(
    Keyboards, KeystrokeAgeTest,
    ::testing::Values(
        KeystrokeCase{"AllKeyboards", {}, false, 5},
        KeystrokeCase{"BuiltInOnlyIgnoresExternalTyping", {}, true, 25},
        KeystrokeCase{"NoKeyboardDriversUseWindowServer",
                      [](sim::Faults& f) { f.noKeyboards = true; }, true, 5},
        KeystrokeCase{"NoKeyboardDriversAllKeyboards", [](sim::Faults& f) { f.noKeyboards = true; },
                      false, 5},
        KeystrokeCase{"BuiltInWithoutDebugStateFallsBack",
                      [](sim::Faults& f) { f.keyboardWithoutDebugState = true; }, true, 5},
        KeystrokeCase{"DriverWithoutBuiltInCountsAsExternal",
                      [](sim::Faults& f) { f.keyboardWithoutBuiltIn = true; }, true, 5},
        KeystrokeCase{"LastReportTimeNotNumberFallsBack",
                      [](sim::Faults& f) { f.lastReportTimeNotNumber = true; }, true, 5},
        KeystrokeCase{"FailingKeyboardQueryFallsBack",
                      [](sim::Faults& f) { f.keyboardQueryFails = true; }, true, 5},
        KeystrokeCase{"NoHidSystemDoesNotMatterForKeys",
                      [](sim::Faults& f) { f.noHidSystem = true; }, true, 25}),
    [](const ::testing::TestParamInfo<KeystrokeCase>& caseInfo) { return caseInfo.param.name; });

TEST_F(InputActivityTest, ModifierKeyAloneCountsAsKeystroke)
{
    build();
    mac.advance(100);
    mac.pressModifier(KeyboardKind::BuiltIn);
    mac.advance(3);
    EXPECT_NEAR(activity->secondsSinceKeystroke(false), 3, kTolerance);
    EXPECT_NEAR(activity->secondsSinceKeystroke(true), 3, kTolerance);
}

TEST_F(InputActivityTest, PointerMovesAreNotKeystrokes)
{
    build();
    mac.advance(100);
    mac.pressKey(KeyboardKind::BuiltIn);
    mac.advance(30);
    // If the pointer counted, the age would be 1 s; the key pressed 30 + 1 s ago must still decide
    // it.
    mac.movePointer();
    mac.advance(1);
    EXPECT_NEAR(activity->secondsSinceKeystroke(false), 31, kTolerance);
}

TEST_F(InputActivityTest, FindsTheHidSystemUnlessAbsent)
{
    build();
    EXPECT_NE(activity->hidSystem(), 0u);

    // Destroys the first instance before the second is constructed; assigning in build() alone
    // would let the two overlap.
    activity.reset();
    mac.faults().noHidSystem = true;
    build();
    EXPECT_EQ(activity->hidSystem(), 0u);
}

TEST_F(InputActivityTest, KeyboardsAttachedLaterCountOnlyAfterRefresh)
{
    build();
    mac.advance(100);
    mac.pressKey(KeyboardKind::BuiltIn);
    mac.advance(20);
    mac.attachExternalKeyboard();
    // Taken after the keyboard is attached but before the refresh, so the difference of one below
    // comes from the refresh and not from attaching.
    const int handlesBefore = mac.outstandingHandles();

    activity->refreshKeyboards();
    EXPECT_EQ(mac.outstandingHandles(), handlesBefore + 1);

    mac.removeExternalKeyboard();
    activity->refreshKeyboards();
    EXPECT_EQ(mac.outstandingHandles(), handlesBefore);
    EXPECT_NEAR(activity->secondsSinceKeystroke(true), 20, kTolerance);
}

TEST_F(InputActivityTest, FailingRefreshEmptiesTheListAndReleasesEveryHandle)
{
    mac.attachExternalKeyboard();
    build();
    ASSERT_EQ(activity->keyboardCount(), 2);
    // Includes the handles of both keyboards, hence the drop by exactly 2 once the failed refresh
    // has emptied the list.
    const int withKeyboards = mac.outstandingHandles();

    mac.faults().keyboardQueryFails = true;
    activity->refreshKeyboards();
    EXPECT_EQ(activity->keyboardCount(), 0);
    EXPECT_EQ(mac.outstandingHandles(), withKeyboards - 2);
}

TEST_F(InputActivityTest, DestructionReleasesEveryHandle)
{
    mac.attachExternalKeyboard();
    build();
    activity->refreshKeyboards();
    // Without this check the final zero would also pass if no handle had ever been taken.
    ASSERT_GT(mac.outstandingHandles(), 0);
    activity.reset();
    EXPECT_EQ(mac.outstandingHandles(), 0);
}

} // namespace
} // namespace vespera
