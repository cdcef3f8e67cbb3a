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
    std::vector<bool> displayAsleep;

    void observeAll()
    {
        auto& center = mac.macApis().workspaceCenter;
        for (const QString& name :
             {names::screensDidSleep, names::willSleep, names::didWake, names::screensDidWake})
            center.addObserver(name, [this, name] {
                seen.append(name);
                displayAsleep.push_back(mac.macApis().display.isMainDisplayAsleep());
            });
    }
};

TEST_F(SimNotificationTest, SystemSleepAndWakeInPlatformOrder)
{
    observeAll();
    mac.sleepSystem();
    EXPECT_EQ(seen, QStringList({names::screensDidSleep, names::willSleep}));
    EXPECT_TRUE(mac.isSystemAsleep());
    EXPECT_TRUE(mac.isDisplayAsleep());

    seen.clear();
    mac.wakeSystem();
    EXPECT_EQ(seen, QStringList({names::didWake, names::screensDidWake}));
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
    mac.wakeSystem(true);
    EXPECT_EQ(seen, QStringList({names::didWake}));
    EXPECT_TRUE(mac.isDisplayAsleep());

    // Back to sleep from a dark wake: the display is already asleep.
    seen.clear();
    mac.sleepSystem();
    EXPECT_EQ(seen, QStringList({names::willSleep}));
    mac.wakeSystem();
    mac.wakeDisplay(); // already awake: nothing more
    EXPECT_EQ(seen, QStringList({names::willSleep, names::didWake, names::screensDidWake}));
}

TEST_F(SimNotificationTest, DisplaySleepAloneAndRepeatsOnlyOnChange)
{
    observeAll();
    mac.sleepDisplay();
    mac.sleepDisplay();
    mac.wakeDisplay();
    mac.wakeSystem(); // not asleep: nothing
    EXPECT_EQ(seen, QStringList({names::screensDidSleep, names::screensDidWake}));

    // Raw posts repeat at will, for wake storms.
    mac.postWorkspaceNotification(names::didWake);
    mac.postWorkspaceNotification(names::didWake);
    EXPECT_EQ(seen.count(names::didWake), 2);
    EXPECT_EQ(mac.postedWorkspaceNotifications().size(), 4);
}

TEST_F(SimNotificationTest, ObserverRemovedDuringDeliveryIsNotCalledAndNewOneWaits)
{
    auto& center = mac.macApis().workspaceCenter;
    int first = 0;
    int second = 0;
    int late = 0;
    platform::NotificationCenter::Token secondToken = 0;
    center.addObserver(names::didWake, [&] {
        ++first;
        center.removeObserver(secondToken);
        center.addObserver(names::didWake, [&] { ++late; });
    });
    secondToken = center.addObserver(names::didWake, [&] { ++second; });
    EXPECT_NE(secondToken, 0u);

    mac.postWorkspaceNotification(names::didWake);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(late, 0);
    EXPECT_EQ(mac.workspaceObserverCount(), 2);
}

TEST_F(SimNotificationTest, CentresAreSeparate)
{
    int workspace = 0;
    int app = 0;
    auto p = mac.macApis();
    const auto token =
        p.workspaceCenter.addObserver(names::applicationDidBecomeActive, [&] { ++workspace; });
    mac.appServices().applicationCenter.addObserver(names::applicationDidBecomeActive,
                                                    [&] { ++app; });
    mac.postDefaultNotification(names::applicationDidBecomeActive);
    EXPECT_EQ(workspace, 0);
    EXPECT_EQ(app, 1);
    p.workspaceCenter.removeObserver(token);
    EXPECT_EQ(mac.workspaceObserverCount(), 0);
    EXPECT_EQ(mac.defaultObserverCount(), 1);
}

} // namespace
