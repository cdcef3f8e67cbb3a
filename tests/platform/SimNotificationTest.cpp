/*
 * Checks which sleep and wake notifications the simulated Mac posts, in what order, and what state
 * observers find when they are called. The fixture's observers log each name with the display
 * state at that moment, and the tests drive the machine and compare the log straight after. Sleep
 * and wake calls post on a real change of state, while raw posts go out every time. Other tests
 * change the observer list during a delivery and keep the two centres apart.
 */
#include "platform/Display.h"
#include "platform/NotificationCenter.h"
#include "platform/sim/SimulatedMac.h"

#include <gtest/gtest.h>

using namespace vespera;
namespace names = platform::notifications;
using sim::SimulatedMac;

namespace {

class SimNotificationTest : public ::testing::Test {
protected:
    SimulatedMac mac;
    QStringList seen; // name, and the display state each observer saw
    // Grows with seen, but the tests clear only seen, so the indexes of the two stop matching
    // after that.
    std::vector<bool> displayAsleep;

    void observeAll()
    {
        auto& center = mac.macApis().workspaceCenter;
        // The callback captures name by value because the loop variable is gone by the time it
        // runs.
        for (const QString& name :
             {names::kScreensDidSleep, names::kWillSleep, names::kDidWake, names::kScreensDidWake})
            center.addObserver(name, [this, name] {
                seen.append(name);
                // Read inside the callback, so a notification posted before its state change would
                // log the old value.
                displayAsleep.push_back(mac.macApis().display.isMainDisplayAsleep());
            });
    }
};

TEST_F(SimNotificationTest, SystemSleepAndWakeInPlatformOrder)
{
    observeAll();
    mac.sleepSystem();
    EXPECT_EQ(seen, QStringList({names::kScreensDidSleep, names::kWillSleep}));
    EXPECT_TRUE(mac.isSystemAsleep());
    EXPECT_TRUE(mac.isDisplayAsleep());

    seen.clear();
    mac.wakeSystem();
    EXPECT_EQ(seen, QStringList({names::kDidWake, names::kScreensDidWake}));
    EXPECT_FALSE(mac.isSystemAsleep());
    EXPECT_FALSE(mac.isDisplayAsleep());
    // Observers see the state the notification announces.
    EXPECT_EQ(displayAsleep, std::vector<bool>({true, true, true, false}));
}

TEST_F(SimNotificationTest, DarkWakeLeavesTheDisplayAsleep)
{
    observeAll();
    mac.sleepSystem();
    seen.clear();
    // Passing true asks for a dark wake, so kScreensDidWake is not posted.
    mac.wakeSystem(true);
    EXPECT_EQ(seen, QStringList({names::kDidWake}));
    EXPECT_TRUE(mac.isDisplayAsleep());

    // Back to sleep from a dark wake: the display is already asleep.
    seen.clear();
    mac.sleepSystem();
    EXPECT_EQ(seen, QStringList({names::kWillSleep}));
    mac.wakeSystem();
    mac.wakeDisplay(); // already awake: nothing more
    EXPECT_EQ(seen, QStringList({names::kWillSleep, names::kDidWake, names::kScreensDidWake}));
}

TEST_F(SimNotificationTest, DisplaySleepAloneAndRepeatsOnlyOnChange)
{
    observeAll();
    mac.sleepDisplay();
    mac.sleepDisplay();
    mac.wakeDisplay();
    mac.wakeSystem(); // not asleep: nothing
    EXPECT_EQ(seen, QStringList({names::kScreensDidSleep, names::kScreensDidWake}));

    // Raw posts repeat at will, for wake storms.
    mac.postWorkspaceNotification(names::kDidWake);
    mac.postWorkspaceNotification(names::kDidWake);
    EXPECT_EQ(seen.count(names::kDidWake), 2);
    // One display sleep, one display wake and two raw posts make 4; the calls that changed nothing
    // leave no record.
    EXPECT_EQ(mac.postedWorkspaceNotifications().size(), 4);
}

TEST_F(SimNotificationTest, ObserverRemovedDuringDeliveryIsNotCalledAndNewOneWaits)
{
    auto& center = mac.macApis().workspaceCenter;
    int first = 0;
    int second = 0;
    int late = 0;
    platform::NotificationCenter::Token secondToken = 0;
    // secondToken is captured by reference because it gets its value only after this observer is
    // registered; a copy would hold 0.
    center.addObserver(names::kDidWake, [&] {
        ++first;
        center.removeObserver(secondToken);
        center.addObserver(names::kDidWake, [&] { ++late; });
    });
    secondToken = center.addObserver(names::kDidWake, [&] { ++second; });
    EXPECT_NE(secondToken, 0u);

    mac.postWorkspaceNotification(names::kDidWake);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(late, 0);
    // The two left are the first observer and the late one; the second was removed before its
    // turn.
    EXPECT_EQ(mac.workspaceObserverCount(), 2);
}

TEST_F(SimNotificationTest, CentresAreSeparate)
{
    int workspace = 0;
    int app = 0;
    auto p = mac.macApis();
    const auto token =
        p.workspaceCenter.addObserver(names::kApplicationDidBecomeActive, [&] { ++workspace; });
    mac.appServices().applicationCenter.addObserver(names::kApplicationDidBecomeActive,
                                                    [&] { ++app; });
    // Both centres have an observer for this same name, so only the choice of centre decides who
    // is called.
    mac.postDefaultNotification(names::kApplicationDidBecomeActive);
    EXPECT_EQ(workspace, 0);
    EXPECT_EQ(app, 1);
    p.workspaceCenter.removeObserver(token);
    EXPECT_EQ(mac.workspaceObserverCount(), 0);
    EXPECT_EQ(mac.defaultObserverCount(), 1);
}

} // namespace
