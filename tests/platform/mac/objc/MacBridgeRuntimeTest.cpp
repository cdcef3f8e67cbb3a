// The bridge's own code, run on GCC's Objective-C runtime against fake Foundation objects
// and a fake brightness framework loaded with dlopen: what it sends, what it releases, and
// what it makes of the answers.

#include "FakeRuntimeControl.h"
#include "platform/mac/bridge/MacBridge.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

// GCC's Objective-C runtime keeps what it allocates while loading a module's classes for
// the life of the process, without a pointer LeakSanitizer can see; its frames cannot be
// told apart, so the whole library is left out. The fake objects the runtime allocates are
// counted by the fixture instead.
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libobjc.so\n";
}

namespace {

// The mode passed on to dlopen, where 1 is RTLD_LAZY.
constexpr int kLazyBinding = 1;

// Checks each test against its own starting count of live fake objects. The comparison is
// relative, so what an earlier test left behind does not fail a later one.
class MacBridgeRuntimeTest : public ::testing::Test {
protected:
    // Classes cannot be unloaded from the runtime, so the framework stays loaded between
    // tests (as it does on macOS); each test's own handle is still opened and closed.
    static void SetUpTestSuite()
    {
        // The framework constants have to exist before any test looks one up by name.
        fake_foundation_start();
        loaded = vesp_library_open(VESPERA_FAKE_FRAMEWORK, kLazyBinding);
    }

    void SetUp() override
    {
        // Checked here because a failed load in the suite set-up would not stop the tests by
        // itself. A failed assertion in SetUp skips the test body.
        ASSERT_NE(loaded, nullptr);
        library = vesp_library_open(VESPERA_FAKE_FRAMEWORK, kLazyBinding);
        ASSERT_NE(library, nullptr);
        // The message log and the identifier answer are shared by the whole process, so both are
        // put back before each test.
        fake_clear_sent_messages();
        fake_set_identifiers(FakeIdentifiersTwoNumbers);
        // Taken last, so that it includes whatever the set-up itself created.
        liveAtStart = fake_live_objects();
    }

    void TearDown() override
    {
        // Equality catches both directions: a higher count means something was kept, a lower one
        // that something was released too often.
        EXPECT_EQ(fake_live_objects(), liveAtStart) << "objects leaked or released once too often";
        vesp_library_close(library);
    }

    // Copies the log into a string, so a result does not change when more messages arrive.
    static std::string sent() { return fake_sent_messages(); }

    static inline VespLibraryRef loaded = nullptr;
    VespLibraryRef library = nullptr;
    int liveAtStart = 0;
};

TEST_F(MacBridgeRuntimeTest, ClassesAreFoundByNameAndMustBeObjects)
{
    EXPECT_EQ(vesp_library_open("/nonexistent/CoreBrightness", kLazyBinding), nullptr);
    EXPECT_EQ(vesp_class_lookup("KeyboardBrightnessClient"), VespClassFound);
    EXPECT_EQ(vesp_class_lookup("NoSuchClient"), VespClassMissing);
    // The class exists but lacks the object behaviour the bridge relies on, so it is told apart
    // from a missing one, and making a client from it must fail too.
    EXPECT_EQ(vesp_class_lookup("OtherRoot"), VespClassNotAnObject);
    EXPECT_EQ(vesp_client_make("OtherRoot"), nullptr);
    EXPECT_EQ(vesp_client_make("NoSuchClient"), nullptr);
    // TearDown's count also has to balance after this refused init.
    EXPECT_EQ(vesp_client_make("RefusingClient"), nullptr) << "init answered nil";
}

TEST_F(MacBridgeRuntimeTest, IdentifierAnswersAreReadAndReleased)
{
    struct Case {
        const char* what;
        int answer;
        int kind;
        // The expected slots in order; nullopt stands for an element that is not a number.
        std::vector<std::optional<unsigned long long>> ids;
    };
    const Case cases[] = {
        {"nil", FakeIdentifiersNil, VespIdentifiersNil, {}},
        {"not an array", FakeIdentifiersString, VespIdentifiersNotArray, {}},
        {"numbers", FakeIdentifiersTwoNumbers, VespIdentifiersArray, {7ull, 9ull}},
        {"a string first", FakeIdentifiersStringFirst, VespIdentifiersArray, {std::nullopt, 9ull}},
    };
    VespClientRef client = vesp_client_make("KeyboardBrightnessClient");
    ASSERT_NE(client, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fake_set_identifiers(c.answer);
        VespIdentifier ids[4] = {};
        // Starts at a value no answer gives, so the nil and non-array cases prove that count is
        // set to 0.
        long count = -1;
        EXPECT_EQ(vesp_client_copy_keyboard_ids(client, ids, 4, &count), c.kind);
        // Stops the test on a mismatch, because the loop below uses count to index the expected
        // list.
        ASSERT_EQ(count, static_cast<long>(c.ids.size()));
        for (long i = 0; i < count; ++i) {
            // An element that is not a number keeps its slot: for ("seven", 9) slot 0 is marked as
            // no number and 9 stays in slot 1.
            EXPECT_EQ(ids[i].isNumber, c.ids[i].has_value());
            if (c.ids[i]) {
                EXPECT_EQ(ids[i].value, *c.ids[i]);
            }
        }
        // The one extra object is the client itself, which lives until the end of the test.
        EXPECT_EQ(fake_live_objects(), liveAtStart + 1) << "the copied answer is released";
    }
    // A short buffer still learns the full count.
    fake_set_identifiers(FakeIdentifiersTwoNumbers);
    VespIdentifier first = {};
    long count = 0;
    // With room for one of two identifiers, only 7 is written but count is 2, so a caller must not
    // read count slots without comparing it to the capacity.
    EXPECT_EQ(vesp_client_copy_keyboard_ids(client, &first, 1, &count), VespIdentifiersArray);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(first.value, 7u);
    vesp_client_release(client);
}

TEST_F(MacBridgeRuntimeTest, MessagesCarryTheirArgumentsAndResults)
{
    VespClientRef client = vesp_client_make("KeyboardBrightnessClient");
    bool answer = false;
    // The return value says whether the message was sent; the client's own reply comes back
    // through answer.
    EXPECT_TRUE(vesp_client_set_brightness_fade(client, 0.5f, 300, true, 7, &answer));
    EXPECT_TRUE(answer) << "float, 64-bit speed, boolean and identifier arrive as sent";
    float brightness = 0;
    EXPECT_TRUE(vesp_client_brightness(client, 7, &brightness));
    EXPECT_FLOAT_EQ(brightness, 0.5f);
    double idle = 0;
    EXPECT_TRUE(vesp_client_idle_dim_time(client, 7, &idle));
    EXPECT_DOUBLE_EQ(idle, 45.5);
    EXPECT_TRUE(vesp_client_suspend_idle_dimming(client, true, 7));
    // The log keeps the order of sending, so this also shows that each call above sent exactly one
    // message.
    EXPECT_EQ(sent(), "setBrightness:fadeSpeed:commit:forKeyboard:;brightnessForKeyboard:;"
                      "idleDimTimeForKeyboard:;suspendIdleDimming:forKeyboard:;");
    vesp_client_release(client);
}

// The client here implements only part of the messages. Each wrapper has to ask before sending,
// return false when the message is missing and leave the caller's output alone.
TEST_F(MacBridgeRuntimeTest, AMessageTheClientLacksIsNeverSent)
{
    VespClientRef client = vesp_client_make("PlainBrightnessClient");
    ASSERT_NE(client, nullptr);
    // These starting values are ones a reply would be likely to overwrite, so finding them
    // unchanged below shows that no output was written.
    bool answer = true;
    float brightness = -2;
    double idle = -2;
    EXPECT_FALSE(vesp_client_set_brightness_fade(client, 0.5f, 300, true, 7, &answer));
    EXPECT_FALSE(vesp_client_brightness(client, 7, &brightness));
    EXPECT_FALSE(vesp_client_enable_auto_brightness(client, false, 7));
    EXPECT_FALSE(vesp_client_suspend_idle_dimming(client, true, 7));
    EXPECT_FALSE(vesp_client_idle_dim_time(client, 7, &idle));
    const char* keys[] = {"KeyboardBacklightIdleDimTime"};
    EXPECT_FALSE(vesp_client_register_notification(
        client, keys, 1, 7, [](void*, const VespPropertyChange*) {}, nullptr));
    EXPECT_TRUE(answer);
    EXPECT_EQ(brightness, -2);
    EXPECT_EQ(idle, -2);
    // A message this client does have still goes through, so the refusals above are not simply a
    // dead client.
    EXPECT_TRUE(vesp_client_set_brightness(client, 0.25f, 7));
    EXPECT_TRUE(vesp_client_responds(client, "setBrightness:forKeyboard:"));
    EXPECT_FALSE(vesp_client_responds(client, "brightnessForKeyboard:"));
    // Asking whether a client responds leaves no entry in the log, and neither do the refused
    // calls.
    EXPECT_EQ(sent(), "setBrightness:forKeyboard:;");
    vesp_client_release(client);
}

TEST_F(MacBridgeRuntimeTest, PropertyChangesArriveThroughTheBlockAsTheFrameworkSendsThem)
{
    VespClientRef client = vesp_client_make("KeyboardBrightnessClient");
    std::vector<VespPropertyChange> changes;
    std::vector<std::string> names;
    const char* keys[] = {"KeyboardBacklightIdleDimTime"};
    // Registrations outlast the client and the test, so the count is compared with its earlier
    // value rather than with 1.
    const int blocksBefore = fake_registered_blocks();
    ASSERT_TRUE(vesp_client_register_notification(
        client, keys, 1, 7,
        [](void* context, const VespPropertyChange* change) {
            auto* seen = static_cast<std::vector<VespPropertyChange>*>(context);
            // The struct itself is copied because the callback gets only a pointer to it.
            seen->push_back(*change);
            seen->back().name = nullptr; // valid during the call only
        },
        &changes));
    ASSERT_EQ(fake_registered_blocks(), blocksBefore + 1);
    // Measured after registering, so that only objects left over from the three changes below can
    // alter it.
    const int live = fake_live_objects();

    // Three shapes of change in turn: a numeric value, a string value, and neither name nor value.
    fake_fire_property_change("KeyboardBacklightIdleDimTime", 1, 1, 30);
    fake_fire_property_change("KeyboardBacklightIdleDimTime", 1, 0, 0);
    fake_fire_property_change(nullptr, 0, 0, 0);
    EXPECT_EQ(fake_live_objects(), live) << "what the block was handed is not kept";

    // Earlier tests' registrations fire too; only this one's are looked at.
    ASSERT_GE(changes.size(), 3u);
    // Counting from the back picks this test's changes, as its block was registered last. With
    // exactly three changes the indexes are 0, 1 and 2.
    const VespPropertyChange& number = changes[changes.size() - 3];
    EXPECT_TRUE(number.hasName && number.nameIsString && number.valueIsNumber);
    EXPECT_DOUBLE_EQ(number.number, 30);
    const VespPropertyChange& text = changes[changes.size() - 2];
    EXPECT_TRUE(text.hasValue);
    EXPECT_FALSE(text.valueIsNumber);
    const VespPropertyChange& empty = changes.back();
    EXPECT_FALSE(empty.hasName);
    EXPECT_FALSE(empty.hasValue);
    // The block stays registered after this, yet TearDown expects the starting count, so the
    // registration must not hold on to a counted object.
    vesp_client_release(client);
}

TEST_F(MacBridgeRuntimeTest, ObserversUseTheFrameworksConstantsAndGoAwayWhenRemoved)
{
    int sleeps = 0, custom = 0;
    const auto count = [](void* context) { ++*static_cast<int*>(context); };
    // The name given is that of a framework constant, which the bridge has to resolve to the
    // constant's value, here "will-sleep". The custom name on the next line has no such constant
    // and is used as it stands.
    VespObservationRef sleep =
        vesp_center_add(VespCenterWorkspace, "NSWorkspaceWillSleepNotification", count, &sleeps);
    VespObservationRef other = vesp_center_add(VespCenterDefault, "VesperaCustom", count, &custom);
    ASSERT_NE(sleep, nullptr);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(fake_observers(0), 1);
    EXPECT_EQ(fake_observers(1), 1);

    fake_post_notification(0, "NSWorkspaceWillSleepNotification");
    // Posting under the constant's own name must reach nobody; an observer added without resolving
    // it would be called here.
    EXPECT_EQ(sleeps, 0) << "the constant's value is not its name";
    fake_post_notification(0, "will-sleep");
    fake_post_notification(1, "VesperaCustom");
    EXPECT_EQ(sleeps, 1);
    EXPECT_EQ(custom, 1);

    vesp_center_remove(sleep);
    vesp_center_remove(other);
    // Removing a null observation is allowed and does nothing.
    vesp_center_remove(nullptr);
    fake_post_notification(0, "will-sleep");
    // The count stays at 1 because the second post finds no observer.
    EXPECT_EQ(sleeps, 1);
    EXPECT_EQ(fake_observers(0), 0);
    EXPECT_EQ(fake_observers(1), 0);
}

TEST_F(MacBridgeRuntimeTest, LoginItemAnswersAndReasons)
{
    char reason[64] = "stale";
    fake_set_login_item(VespLoginItemRequiresApproval, 1, nullptr);
    EXPECT_EQ(vesp_login_item_status(), VespLoginItemRequiresApproval);
    EXPECT_TRUE(vesp_login_item_register(reason, sizeof reason));

    fake_set_login_item(42, 0, "Operation not permitted");
    // A number outside the known statuses, such as 42, is reported as not found rather than passed
    // through.
    EXPECT_EQ(vesp_login_item_status(), VespLoginItemNotFound) << "an unknown status";
    EXPECT_FALSE(vesp_login_item_unregister(reason, sizeof reason));
    EXPECT_STREQ(reason, "Operation not permitted");
    char tiny[4];
    EXPECT_FALSE(vesp_login_item_register(tiny, sizeof tiny));
    // A buffer of 4 holds three characters and the terminator, so a long reason is cut short but
    // still ends properly.
    EXPECT_STREQ(tiny, "Ope");

    fake_set_login_item(0, 0, "");
    EXPECT_FALSE(vesp_login_item_register(reason, sizeof reason));
    // A refusal always has to leave something to show the user, so the bridge supplies its own
    // sentence here.
    EXPECT_STREQ(reason, "the login item service refused without a reason");

    fake_remove_login_service(1);
    // Without the service class the status falls back to not found, and registering fails with a
    // reason of its own.
    EXPECT_EQ(vesp_login_item_status(), VespLoginItemNotFound);
    EXPECT_FALSE(vesp_login_item_register(reason, sizeof reason));
    EXPECT_STREQ(reason, "SMAppService is not available on this system");
    // SetUp does not restore the service, so it has to be put back here for the tests that follow.
    fake_remove_login_service(0);
}

} // namespace
