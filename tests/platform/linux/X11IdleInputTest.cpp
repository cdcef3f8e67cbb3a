/*
 * Real X events are sent with xdotool to an Xvfb started for each test, and the checks are what
 * X11IdleInput reports about them: seconds since input per filter, and the inputResumed signal
 * counted in resumes. A test calls open() first, since that creates the input and connects the
 * counter. Events arrive through the event loop, so expected effects are awaited with pollUntil(),
 * and effects that must not happen are checked after settle().
 */
#include "platform/linux/X11IdleInput.h"

#include "Poll.h"
#include "XvfbServer.h"

// GoogleTest before Xlib: Xlib's None macro would break GoogleTest's own None type (the
// precompiled header hides this; a build without it does not).
// clang-format off
#include <gtest/gtest.h>
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
// clang-format on

using vespera::platform::BuiltInKeyboardRule;
using vespera::platform::InputFilter;
using vespera::platform::X11IdleInput;

namespace {

// The server picks this name itself. For a master device called "vespera-test" it likewise makes
// "vespera-test XTEST keyboard".
const QString kXtestKeyboard = QStringLiteral("Virtual core XTEST keyboard");
// A second master device brings its own XTEST keyboard, which a test can name as built in.
const QString kOtherKeyboard = QStringLiteral("vespera-test XTEST keyboard");

// The first flag narrows the filter to keystrokes, the second to built-in keyboards; with neither,
// pointer input counts too.
constexpr InputFilter kAnyInput{};
constexpr InputFilter kKeystrokes{true, false};
constexpr InputFilter kBuiltInKeystrokes{true, true};

// Adds a second pointer and keyboard pair over a connection of its own. The devices outlive that
// connection.
bool addMasterDevice(const QString& display)
{
    Display* connection = XOpenDisplay(display.toLocal8Bit().constData());
    if (!connection)
        return false;
    // XInput takes the name as a non-const char*, hence a buffer that can be written to.
    QByteArray name("vespera-test");
    XIAddMasterInfo add{};
    add.type = XIAddMaster;
    add.name = name.data();
    add.send_core = True;
    add.enable = True;
    XIAnyHierarchyChangeInfo change{};
    change.add = add;
    const bool ok = XIChangeHierarchy(connection, &change, 1) == Success;
    // Waits until the server has handled the request, so the new keyboard exists when this
    // function returns.
    XSync(connection, False);
    XCloseDisplay(connection);
    return ok;
}

class X11IdleInputTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(x.isRunning()); }

    void open(QStringList builtIn = {})
    {
        // The rule gets the names of the keyboards to treat as built in; by default the list is
        // empty.
        input = X11IdleInput::open(x.display(), BuiltInKeyboardRule(std::move(builtIn)), nullptr);
        ASSERT_NE(input, nullptr);
        QObject::connect(input.get(), &X11IdleInput::inputResumed, [this] { ++resumes; });
    }

    bool key() { return x.xdotool({QStringLiteral("key"), QStringLiteral("a")}); }
    bool movePointer()
    {
        // The direction alternates, 5 to the right and then 5 to the left, so repeated moves do
        // not push the pointer against a side edge. The "--" keeps xdotool from reading -5 as an
        // option.
        ++moves;
        // Relative moves go through XTEST like a real mouse; absolute ones warp the pointer.
        return x.xdotool({QStringLiteral("mousemove_relative"), QStringLiteral("--"),
                          QString::number(moves % 2 ? 5 : -5), QStringLiteral("3")});
    }
    bool counted(const InputFilter& filter)
    {
        // Polls because the event may still be on its way from the server; under one second means
        // that it has just been seen.
        return pollUntil([&] { return input->secondsSinceInput(filter) < 1.0; });
    }

    // Declared before input and therefore destroyed after it, so the X connection is closed while
    // the server still runs.
    XvfbServer x;
    std::unique_ptr<X11IdleInput> input;
    int resumes = 0;
    int moves = 0;
};

TEST_F(X11IdleInputTest, KeystrokesAndPointerInputAreTimedApart)
{
    open();
    EXPECT_EQ(input->abilities().tellsKeystrokes, true);
    EXPECT_EQ(input->abilities().pushesResume, true);
    // Infinity stands for no such input seen yet.
    EXPECT_TRUE(std::isinf(input->secondsSinceInput(kKeystrokes)));

    ASSERT_TRUE(movePointer());
    EXPECT_TRUE(counted(kAnyInput));
    // Gives a wrongly counted keystroke time to show up; checking at once could pass too early.
    settle();
    EXPECT_TRUE(std::isinf(input->secondsSinceInput(kKeystrokes)));

    ASSERT_TRUE(key());
    EXPECT_TRUE(counted(kKeystrokes));
    // Without a built-in keyboard attached, every keyboard counts.
    EXPECT_TRUE(counted(kBuiltInKeystrokes));
}

TEST_F(X11IdleInputTest, AKeystrokeEndsTheWatchOnce)
{
    open();
    input->watchForResume(kKeystrokes);
    ASSERT_TRUE(movePointer());
    // A button press is tried as well as a move, since both are pointer input.
    ASSERT_TRUE(x.xdotool({QStringLiteral("click"), QStringLiteral("1")}));
    settle();
    EXPECT_EQ(resumes, 0) << "pointer input woke a keystrokes-only watch";

    ASSERT_TRUE(key());
    ASSERT_TRUE(pollUntil([&] { return resumes == 1; }));
    // The watch is not armed again, so this second keystroke must leave the count at 1.
    ASSERT_TRUE(key());
    settle();
    EXPECT_EQ(resumes, 1) << "the watch disarms itself";
}

TEST_F(X11IdleInputTest, PointerInputWakesAWatchForAnyInputButNotAStoppedOne)
{
    open();
    input->watchForResume(kAnyInput);
    // Stopping must disarm the watch before the move; the watch armed again below shows that the
    // same move does wake it otherwise.
    input->stopWatching();
    ASSERT_TRUE(movePointer());
    settle();
    EXPECT_EQ(resumes, 0);

    input->watchForResume(kAnyInput);
    ASSERT_TRUE(movePointer());
    EXPECT_TRUE(pollUntil([&] { return resumes == 1; }));
}

struct BuiltInCase {
    const char* label;
    bool xtestIsBuiltIn; // otherwise the second master's keyboard is
    bool keystrokeCounts;
};

void PrintTo(const BuiltInCase& c, std::ostream* os)
{
    *os << c.label;
}

class X11BuiltInKeyboardTest : public X11IdleInputTest,
                               public ::testing::WithParamInterface<BuiltInCase> {};

// The key is typed on the core XTEST keyboard in both cases, and only the name given to the rule
// changes. If that keyboard is the built-in one, the watch fires once; if the other one is,
// resumes stays 0 and the built-in time stays old.
TEST_P(X11BuiltInKeyboardTest, OnlyTheBuiltInKeyboardCountsWhenAsked)
{
    const auto& c = GetParam();
    // Must come before open(), so that the keyboard named as built in is attached in both cases.
    // With none attached, every keyboard would count.
    ASSERT_TRUE(addMasterDevice(x.display()));
    open({c.xtestIsBuiltIn ? kXtestKeyboard : kOtherKeyboard});
    const auto keyboards = input->keyboards();
    ASSERT_TRUE(keyboards.contains(kXtestKeyboard) && keyboards.contains(kOtherKeyboard))
        << input->describeSources().toStdString();
    EXPECT_EQ(keyboards.value(kXtestKeyboard), c.xtestIsBuiltIn);

    input->watchForResume(kBuiltInKeystrokes);
    ASSERT_TRUE(key()); // xdotool types on the core XTEST keyboard
    // The plain keystroke filter counts the key in both cases, which proves that it arrived before
    // its absence is tested.
    EXPECT_TRUE(counted(kKeystrokes));
    settle();
    EXPECT_EQ(resumes, c.keystrokeCounts ? 1 : 0);
    EXPECT_EQ(input->secondsSinceInput(kBuiltInKeystrokes) < 1.0, c.keystrokeCounts);
}

INSTANTIATE_TEST_SUITE_P(Keyboards, X11BuiltInKeyboardTest,
                         ::testing::Values(BuiltInCase{"typedOnBuiltIn", true, true},
                                           BuiltInCase{"typedOnExternal", false, false}),
                         [](const auto& testInfo) { return std::string(testInfo.param.label); });

TEST_F(X11IdleInputTest, AKeyboardAttachedLaterIsSeen)
{
    open();
    EXPECT_FALSE(input->keyboards().contains(kOtherKeyboard));
    // Attached after open(), so the list has to follow the server's device changes.
    ASSERT_TRUE(addMasterDevice(x.display()));
    EXPECT_TRUE(pollUntil([&] { return input->keyboards().contains(kOtherKeyboard); }));
    EXPECT_TRUE(input->describeSources().contains(kOtherKeyboard))
        << input->describeSources().toStdString();
}

TEST_F(X11IdleInputTest, TheSystemTimeoutIsTheScreenSaversWithoutADesktopSetting)
{
    open();
    Display* other = XOpenDisplay(x.display().toLocal8Bit().constData());
    ASSERT_NE(other, nullptr);
    // Set from a second connection, as another program would do it. The sync makes sure the server
    // has the 123 seconds before they are read back.
    XSetScreenSaver(other, 123, 0, DefaultBlanking, DefaultExposures);
    XSync(other, False);
    EXPECT_EQ(input->systemIdleTimeout(), 123);
    // A timeout of 0 turns the X screen saver off, and it is reported as 0.
    XSetScreenSaver(other, 0, 0, DefaultBlanking, DefaultExposures);
    XSync(other, False);
    EXPECT_EQ(input->systemIdleTimeout(), 0);
    XCloseDisplay(other);
    EXPECT_TRUE(input->describeSources().contains(QStringLiteral("X screen saver timeout")));
}

TEST(X11IdleInputOpenTest, NoServerGivesNoInput)
{
    // Relies on no server running at display 199; open() then returns null instead of an object
    // without a connection.
    EXPECT_EQ(X11IdleInput::open(QStringLiteral(":199"), BuiltInKeyboardRule(), nullptr), nullptr);
}

} // namespace
