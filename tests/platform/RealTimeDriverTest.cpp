#include "platform/sim/RealTimeDriver.h"

#include "platform/sim/VirtualScheduler.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace vespera::sim {
namespace {

TEST(RealTimeDriverTest, TimerTypeFollowsWhatTheLeewayAllows)
{
    struct Case {
        double wait;
        double leeway;
        Qt::TimerType expected;
    };
    const Case cases[] = {
        {0.2, 0.0, Qt::PreciseTimer},   // no leeway at all
        {0.2, 0.005, Qt::PreciseTimer}, // 5 % of 200 ms is 10 ms, more than the leeway
        {0.2, 0.012, Qt::CoarseTimer},  // more than a coarse timer may err
        {0.04, 0.004, Qt::CoarseTimer}, // a sampling tick: 2 ms of error
        {10.0, 0.1, Qt::PreciseTimer},  // half a second of error on a long wait
        {10.0, 0.5, Qt::CoarseTimer},
        {30.0, 0.5, Qt::PreciseTimer}, // Qt rounds this one to whole seconds
        {30.0, 1.0, Qt::CoarseTimer},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RealTimeDriver::timerTypeFor(c.wait, c.leeway), c.expected)
            << "wait " << c.wait << " s, leeway " << c.leeway << " s";
}

TEST(RealTimeDriverTest, ArmsTheWakeUpForTheSoonestTimerByItsLeeway)
{
    VirtualScheduler scheduler;
    RealTimeDriver driver(scheduler);
    auto lax = scheduler.singleShot(60.0, 5.0, [] {});
    auto tight = scheduler.singleShot(30.0, 0.001, [] {});
    driver.start();
    ASSERT_TRUE(driver.isArmed());
    EXPECT_EQ(driver.wakeupType(), Qt::PreciseTimer) << "the tight timer comes first";

    // New work re-arms the wake-up, for whatever is soonest then.
    tight.cancel();
    auto other = scheduler.singleShot(45.0, 5.0, [] {});
    QCoreApplication::processEvents();
    ASSERT_TRUE(driver.isArmed());
    EXPECT_EQ(driver.wakeupType(), Qt::CoarseTimer) << "now the lax one is the next";
}

} // namespace
} // namespace vespera::sim
