/*
 * Runs CoreBrightnessBackend through MacDynamicLoader against the fake bridge and checks what
 * reaches the keyboard client and what a partly missing framework leads to. The fixture describes
 * a complete framework in the fake machine, and a test changes that description before it
 * constructs the backend, since clientTemplate only shapes clients made afterwards. What the
 * client received is then read from lastClient(). Backends are locals of the test bodies, so they
 * are gone when TearDown checks that library and client counts are back at 0.
 */
#include "MacTestFixture.h"
#include "engine/BrightnessError.h"
#include "engine/CoreBrightnessBackend.h"
#include "platform/mac/MacDynamicLoader.h"

#include <optional>
#include <vector>

namespace vespera::platform::mac {
namespace {

// The fake looks messages up by text, so each selector must match the adapter's spelling down to
// the last colon.
const char* const kAllMessages[] = {
    "copyKeyboardBacklightIDs",          "setBrightness:fadeSpeed:commit:forKeyboard:",
    "setBrightness:forKeyboard:",        "brightnessForKeyboard:",
    "enableAutoBrightness:forKeyboard:", "suspendIdleDimming:forKeyboard:",
    "idleDimTimeForKeyboard:",           "registerNotificationForKeys:keyboardID:block:",
};

// Starts every test from a framework that works: the library opens, the class is found, all
// messages are answered and the one keyboard has identifier 7.
class MacBrightnessFrameworkTest : public MacTest {
protected:
    MacDynamicLoader loader;

    void SetUp() override
    {
        // The base goes first so that nothing it does to the machine can undo the entries added
        // below.
        MacTest::SetUp();
        mac().libraries.insert(CoreBrightnessBackend::kFrameworkPath);
        mac().classes[CoreBrightnessBackend::kClientClassName] = VespClassFound;
        mac().clientTemplate.responds.insert(std::begin(kAllMessages), std::end(kAllMessages));
        mac().clientTemplate.ids = {{true, 7}};
    }

    void TearDown() override
    {
        MacTest::TearDown();
        EXPECT_EQ(mac().openLibraries, 0) << "framework left open";
        EXPECT_EQ(mac().liveClients, 0) << "client not released";
    }
};

// Each row but the last breaks the working setup in one respect; the last is the control that
// shows the same steps do succeed when nothing is missing.
TEST_F(MacBrightnessFrameworkTest, MissingPiecesLeaveTheBackendUnavailableAndHoldNothing)
{
    struct Case {
        const char* what;
        bool libraryOpens;
        int classLookup;
        int idsKind;
        std::vector<VespIdentifier> ids;
        bool available;
    };
    // In "first not a number" a valid identifier, 3, follows the bad one. The backend must still
    // be unavailable: it judges the first entry and does not search on.
    const Case cases[] = {
        {"no framework", false, VespClassFound, VespIdentifiersArray, {{true, 7}}, false},
        {"no class", true, VespClassMissing, VespIdentifiersArray, {{true, 7}}, false},
        {"not an object class",
         true,
         VespClassNotAnObject,
         VespIdentifiersArray,
         {{true, 7}},
         false},
        {"nil identifiers", true, VespClassFound, VespIdentifiersNil, {}, false},
        {"identifiers not an array", true, VespClassFound, VespIdentifiersNotArray, {}, false},
        {"empty array", true, VespClassFound, VespIdentifiersArray, {}, false},
        {"first not a number",
         true,
         VespClassFound,
         VespIdentifiersArray,
         {{false, 0}, {true, 3}},
         false},
        {"one keyboard", true, VespClassFound, VespIdentifiersArray, {{true, 7}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row needs its own machine, so the fixture's pair is called by hand inside the pair
        // the test framework already runs. With 8 rows SetUp and TearDown each run 9 times and
        // must stay repeatable.
        SetUp();
        if (!c.libraryOpens)
            mac().libraries.clear();
        mac().classes[CoreBrightnessBackend::kClientClassName] = c.classLookup;
        mac().clientTemplate.idsKind = c.idsKind;
        mac().clientTemplate.ids = c.ids;
        {
            // The inner block destroys the backend before TearDown looks for open libraries and
            // live clients.
            CoreBrightnessBackend backend(loader);
            EXPECT_EQ(backend.isAvailable(), c.available);
            if (!c.available) {
                // Without a client a command throws, while a query answers with 0.
                EXPECT_THROW(backend.setBrightness(0.5f, 0), BrightnessError);
                EXPECT_EQ(backend.idleDimTime(), 0);
            }
            // A framework that opened stays open as long as the backend.
            EXPECT_EQ(mac().openLibraries, c.libraryOpens ? 1 : 0);
        }
        TearDown();
    }
}

TEST_F(MacBrightnessFrameworkTest, TheFirstOfManyIdentifiersIsUsed)
{
    // More than the adapter reads in one go.
    for (unsigned long long id = 40; id < 52; ++id)
        mac().clientTemplate.ids.push_back({true, id});
    // SetUp's 7 is overwritten, so 13 identifiers remain: this one, then 40 to 51. The value does
    // not fit a signed 64-bit integer (it would read as -16), so narrowing or a signed detour on
    // the way to the client would show below.
    mac().clientTemplate.ids.front() = {true, 0xfffffffffffffff0ull};
    CoreBrightnessBackend backend(loader);
    EXPECT_TRUE(backend.isAvailable());
    backend.setBrightness(0.25f, 300);
    const fakemac::Client& client = mac().lastClient();
    EXPECT_FLOAT_EQ(client.brightness, 0.25f);
    EXPECT_EQ(client.keyboard, 0xfffffffffffffff0ull);
}

TEST_F(MacBrightnessFrameworkTest, MessagesTheClientLacksAreNotSent)
{
    // Assignment drops the fixture's full set. The identifier message has to stay, or the backend
    // would be unavailable and nothing else could be tested.
    mac().clientTemplate.responds = {"copyKeyboardBacklightIDs", "setBrightness:forKeyboard:"};
    CoreBrightnessBackend backend(loader);
    ASSERT_TRUE(backend.isAvailable());

    // The fade of 100 cannot be honoured here, so the plain set message must be used instead.
    backend.setBrightness(0.5f, 100);
    backend.setAutoBrightness(false);
    backend.setIdleDimmingSuspended(true);
    EXPECT_EQ(backend.idleDimTime(), 0);
    bool called = false;
    backend.observeIdleDimTime([&](double) { called = true; });

    const std::vector<std::string> expected = {"copyKeyboardBacklightIDs",
                                               "setBrightness:forKeyboard:"};
    // Comparing the whole list also proves that the four other calls sent nothing.
    EXPECT_EQ(mac().lastClient().sent, expected);
    EXPECT_EQ(mac().lastClient().function, nullptr);
    EXPECT_FALSE(called);
}

TEST_F(MacBrightnessFrameworkTest, FadingSetReadsBackAndAFalseAnswerIsNoError)
{
    mac().clientTemplate.setResult = false;
    CoreBrightnessBackend backend(loader);
    EXPECT_NO_THROW(backend.setBrightness(0.75f, 50));
    const std::vector<std::string> expected = {
        "copyKeyboardBacklightIDs",
        "setBrightness:fadeSpeed:commit:forKeyboard:", "brightnessForKeyboard:"};
    // The read-back follows the set even though the client answered false.
    EXPECT_EQ(mac().lastClient().sent, expected);
}

TEST_F(MacBrightnessFrameworkTest, IdleDimTimeNotificationsReachTheHandlerAsTheFrameworkSendsThem)
{
    CoreBrightnessBackend backend(loader);
    std::vector<double> told;
    backend.observeIdleDimTime([&](double seconds) { told.push_back(seconds); });
    fakemac::Client& client = mac().lastClient();
    ASSERT_NE(client.function, nullptr);
    EXPECT_EQ(client.registeredKeys,
              std::vector<std::string>{CoreBrightnessBackend::kIdleDimTimeKey});

    struct Case {
        const char* what;
        VespPropertyChange change;
        // Empty means the handler must not run at all, which differs from being told 0.
        std::optional<double> told;
    };
    const char* key = CoreBrightnessBackend::kIdleDimTimeKey;
    // The fields of a change are: name present, name is a string, name, value present, value is a
    // number, value. A bad value under the right name is reported as 0, and -4 is raised to 0; a
    // wrong or unreadable name is dropped.
    const Case cases[] = {
        {"a time", {true, true, key, true, true, 30}, 30},
        {"negative", {true, true, key, true, true, -4}, 0},
        {"value not a number", {true, true, key, true, false, 0}, 0},
        {"no value", {true, true, key, false, false, 0}, 0},
        {"another property", {true, true, "KeyboardBacklightBrightness", true, true, 5}, {}},
        {"name not a string", {true, false, nullptr, true, true, 5}, {}},
        {"no name", {false, false, nullptr, true, true, 5}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        told.clear();
        // Calls the registered function as the framework would, handing back the context it was
        // registered with.
        client.function(client.context, &c.change);
        if (c.told)
            EXPECT_EQ(told, std::vector<double>{*c.told});
        else
            EXPECT_TRUE(told.empty());
    }
}

} // namespace
} // namespace vespera::platform::mac
