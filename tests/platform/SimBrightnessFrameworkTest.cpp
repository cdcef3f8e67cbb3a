/*
 * Drives the simulated brightness framework the way a client would and compares the result with
 * what the SimulatedMac records. The path is the same throughout: the loader opens the framework,
 * the framework yields a client, and messages to that client change the keyboard's state and are
 * logged with their arguments and virtual time. That time moves only through advance(), so fades
 * can be stopped midway. Notifications are the exception to the single thread: they arrive on
 * another one.
 */
#include "SimTestSupport.h"

#include <atomic>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

using namespace vespera;
using sim::SimulatedMac;

namespace {

// Four colons, so a recorded message of this name carries four arguments.
constexpr const char* kFadingSet = "setBrightness:fadeSpeed:commit:forKeyboard:";

// A new machine for each test, so counts and recorded messages start from nothing.
class SimBrightnessFrameworkTest : public ::testing::Test {
protected:
    SimulatedMac mac;
};

TEST_F(SimBrightnessFrameworkTest, OnlyTheFrameworkPathOpensAndClosingIsRecorded)
{
    auto loader = &mac.macApis().loader;
    EXPECT_EQ(loader->open("/System/Library/Frameworks/Other.framework/Other", 1), nullptr);
    EXPECT_FALSE(mac.isFrameworkOpen());

    auto framework = loader->open(simtest::kFrameworkPath, platform::DynamicLoader::kLazyBinding);
    ASSERT_NE(framework, nullptr);
    EXPECT_TRUE(mac.isFrameworkOpen());
    EXPECT_EQ(mac.frameworkOpenCount(), 1);
    EXPECT_EQ(mac.lastOpenMode(), platform::DynamicLoader::kLazyBinding);
    // Both attempts are listed, the refused path too, while the open count above covers only the
    // framework itself.
    EXPECT_EQ(mac.openedLibraryPaths().size(), 2);

    EXPECT_EQ(framework->lookUpClass(simtest::kClientClass), platform::ClassLookup::Found);
    EXPECT_EQ(framework->lookUpClass("KeyboardBrightnessClientX"), platform::ClassLookup::Missing);
    EXPECT_EQ(framework->makeInstance("NSObject"), nullptr);

    // Dropping the last pointer closes the library. The count stays at 1 because it counts
    // openings, not what is open now.
    framework.reset();
    EXPECT_FALSE(mac.isFrameworkOpen());
    EXPECT_EQ(mac.frameworkOpenCount(), 1);
}

// Selectors must match to the letter. The refused ones are near misses: one lacks its last part,
// one its colon, and one has a small b where a capital belongs.
TEST_F(SimBrightnessFrameworkTest, RespondsToExactlyItsMessages)
{
    auto loaded = simtest::loadClient(mac);
    ASSERT_TRUE(loaded.client);
    for (const char* selector :
         {"copyKeyboardBacklightIDs", kFadingSet,
          "setBrightness:forKeyboard:", "brightnessForKeyboard:",
          "enableAutoBrightness:forKeyboard:", "suspendIdleDimming:forKeyboard:",
          "idleDimTimeForKeyboard:", "registerNotificationForKeys:keyboardID:block:"})
        EXPECT_TRUE(loaded.client->respondsToSelector(selector)) << selector;
    for (const char* selector : {"setBrightness:fadeSpeed:commit:", "brightnessForKeyboard",
                                 "setbrightness:forKeyboard:", ""})
        EXPECT_FALSE(loaded.client->respondsToSelector(selector)) << selector;
}

// The five messages are recorded in calling order: the identifier query at index 0, the fade at 1,
// the two switches at 2 and 3, and the plain set at 4.
TEST_F(SimBrightnessFrameworkTest, RecordsEveryMessageWithArgumentsAndVirtualTime)
{
    auto loaded = simtest::loadClient(mac);
    auto& client = *loaded.client;
    const quint64 id = mac.keyboardID();

    const QVariant ids = client.copyKeyboardBacklightIDs();
    ASSERT_EQ(ids.toList().size(), 1);
    EXPECT_EQ(ids.toList().front().toULongLong(), id);
    EXPECT_GT(id, quint64{0xffffffff}); // a truncated identifier would address nothing

    mac.advance(1.5);
    EXPECT_TRUE(client.setBrightnessFadeSpeed(0.5f, 350, true, id));
    client.suspendIdleDimming(true, id);
    client.enableAutoBrightness(false, id);
    mac.advance(0.25);
    client.setBrightness(0.25f, id);

    const auto& messages = mac.messages();
    ASSERT_EQ(messages.size(), 5u);
    EXPECT_EQ(messages[1].selector, kFadingSet);
    // The fade was sent after 1.5 s and the clock then moved on by 0.25 s, so its time lies that
    // much before now.
    EXPECT_DOUBLE_EQ(messages[1].time, mac.now() - 0.25);
    ASSERT_EQ(messages[1].arguments.size(), 4);
    EXPECT_FLOAT_EQ(messages[1].arguments[0].toFloat(), 0.5f);
    EXPECT_EQ(messages[1].arguments[1].toLongLong(), 350);
    EXPECT_TRUE(messages[1].arguments[2].toBool());
    EXPECT_EQ(messages[1].arguments[3].toULongLong(), id);
    EXPECT_EQ(messages[4].selector, "setBrightness:forKeyboard:");
    EXPECT_DOUBLE_EQ(messages[4].time, mac.now());

    EXPECT_TRUE(mac.isIdleDimmingSuspended());
    EXPECT_FALSE(mac.isAutoBrightnessEnabled());

    // Keeps only the two messages that set a brightness, out of the five recorded.
    const auto commands = mac.brightnessCommands();
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[0].selector, kFadingSet);
    EXPECT_EQ(commands[1].selector, "setBrightness:forKeyboard:");

    mac.clearMessages();
    EXPECT_TRUE(mac.messages().empty());
}

// The driver reading follows the brightness on a scale of 960: 0.0625 gives 60 and 1.0 gives 960.
TEST_F(SimBrightnessFrameworkTest, FadeMovesTheServiceAndTheDriverReading)
{
    auto loaded = simtest::loadClient(mac);
    auto& client = *loaded.client;
    const quint64 id = mac.keyboardID();

    client.setBrightness(0.0625f, id);
    mac.advance(0.01);
    EXPECT_EQ(mac.highPeriod(), 60);

    client.setBrightnessFadeSpeed(1.0f, 350, true, id);
    // The read-back right after the call is where the fade starts.
    EXPECT_FLOAT_EQ(client.brightnessForKeyboard(id), 0.0625f);
    EXPECT_TRUE(mac.isFading());
    EXPECT_FLOAT_EQ(mac.fadeTarget(), 1.0f);
    mac.advance(0.25);
    // Strictly between both ends after 0.25 s, which rules out a jump to the target as well as a
    // fade that has not begun.
    EXPECT_GT(mac.highPeriod(), 60);
    EXPECT_LT(mac.highPeriod(), 960);
    mac.advance(0.5);
    EXPECT_FALSE(mac.isFading());
    EXPECT_EQ(mac.highPeriod(), 960);
    EXPECT_FLOAT_EQ(client.brightnessForKeyboard(id), 1.0f);
}

TEST_F(SimBrightnessFrameworkTest, AnotherKeyboardsIdentifierDoesNotMoveThisBacklight)
{
    auto loaded = simtest::loadClient(mac);
    auto& client = *loaded.client;
    // The real identifier needs more than 32 bits, so keeping the lower 32 gives a number that
    // belongs to no keyboard here.
    const quint64 truncated = mac.keyboardID() & 0xffffffffu;
    EXPECT_FALSE(client.setBrightnessFadeSpeed(1.0f, 0, true, truncated));
    client.setBrightness(1.0f, truncated);
    // Lets time pass first, so that a fade started by mistake would be visible in the brightness.
    mac.advance(1);
    EXPECT_EQ(mac.brightness(), 0.0f);
    // Reading an unknown keyboard gives 0, which looks the same as a backlight that is off.
    EXPECT_EQ(client.brightnessForKeyboard(truncated), 0.0f);
    EXPECT_EQ(mac.brightnessCommands().size(), 2u); // still recorded
}

TEST_F(SimBrightnessFrameworkTest, IdleDimTimeChangeNotifiesFromAnotherThread)
{
    auto loaded = simtest::loadClient(mac);
    auto& client = *loaded.client;
    // Set before the block is registered, so this change is not among the notifications counted
    // below.
    mac.setIdleDimTime(12);
    EXPECT_DOUBLE_EQ(client.idleDimTimeForKeyboard(mac.keyboardID()), 12.0);

    std::mutex mutex;
    std::vector<std::pair<QVariant, QVariant>> received;
    std::atomic<bool> onOtherThread = false;
    const auto mainThread = std::this_thread::get_id();
    client.registerNotificationForKeys({QStringLiteral("KeyboardBacklightIdleDimTime")},
                                       mac.keyboardID(),
                                       [&](const QVariant& name, const QVariant& value) {
                                           // The block runs on another thread, so it takes the
                                           // mutex before touching what the test reads.
                                           std::lock_guard lock(mutex);
                                           onOtherThread = std::this_thread::get_id() != mainThread;
                                           received.emplace_back(name, value);
                                       });
    EXPECT_EQ(mac.notificationRegistrations(), 1);

    mac.setIdleDimTime(30);
    {
        // The inner block releases this lock before the next notification is sent. That one runs
        // the callback, which needs the same mutex, and the test would hang if it still held it.
        std::lock_guard lock(mutex);
        ASSERT_EQ(received.size(), 1u); // joined before setIdleDimTime returned
        EXPECT_EQ(received[0].first.toString(), "KeyboardBacklightIdleDimTime");
        EXPECT_DOUBLE_EQ(received[0].second.toDouble(), 30.0);
    }
    EXPECT_TRUE(onOtherThread);
    EXPECT_DOUBLE_EQ(mac.idleDimTime(), 30.0);

    // Odd notifications reach the block exactly as sent.
    mac.sendServiceNotification(QVariant(), QStringLiteral("soon"));
    std::lock_guard lock(mutex);
    // The second entry is already there when the send returns, so the test needs no waiting.
    ASSERT_EQ(received.size(), 2u);
    EXPECT_FALSE(received[1].first.isValid());
    EXPECT_EQ(received[1].second.toString(), "soon");
}

// Only the keys named at registration are delivered; a change of the dim time is not passed to a
// block that asked for the brightness.
TEST_F(SimBrightnessFrameworkTest, RegistrationForOtherKeysIsNotToldOfIdleDimTime)
{
    auto loaded = simtest::loadClient(mac);
    int calls = 0;
    loaded.client->registerNotificationForKeys({QStringLiteral("KeyboardBacklightBrightness")},
                                               mac.keyboardID(),
                                               [&](const QVariant&, const QVariant&) { ++calls; });
    mac.setIdleDimTime(5);
    EXPECT_EQ(calls, 0);
}

// A message sent after the library was closed is counted rather than refused, so that other tests
// can detect a wrong order of release.
TEST_F(SimBrightnessFrameworkTest, ClientLifetimeAndUseAfterCloseAreRecorded)
{
    auto loaded = simtest::loadClient(mac);
    EXPECT_EQ(mac.liveClients(), 1);
    loaded.client->brightnessForKeyboard(mac.keyboardID());
    // The same call with the library open leaves the count at 0, so the 1 below comes from the
    // closing alone.
    EXPECT_EQ(mac.messagesAfterFrameworkClosed(), 0);

    loaded.framework.reset(); // closing the library before releasing its object
    loaded.client->brightnessForKeyboard(mac.keyboardID());
    EXPECT_EQ(mac.messagesAfterFrameworkClosed(), 1);
    // The client outlives its framework and still counts as live until its own pointer is dropped.
    loaded.client.reset();
    EXPECT_EQ(mac.liveClients(), 0);
}

} // namespace
