/*
 * Pins down the order and timing of a scheduler whose clock moves only when a test advances it.
 * The fixture starts the clock at 100 and logAs makes callbacks that record the time and an id, so
 * tests can compare when and in what order work ran. A timer lasts only as long as its handle,
 * while posted work has no handle to keep. Work runs on the thread that calls advance or
 * runPending, not on the one that queued it.
 */
#include "platform/sim/VirtualScheduler.h"

#include <QObject>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

using vespera::platform::TimerHandle;
using vespera::sim::VirtualScheduler;

namespace {

struct Event {
    double time;
    int id;
};

class VirtualSchedulerTest : public ::testing::Test {
protected:
    VirtualScheduler scheduler{100.0};
    std::vector<Event> events;

    // The callback reads the clock when it runs, not when it is made, and refers to the fixture,
    // which must still exist then.
    std::function<void()> logAs(int id)
    {
        return [this, id] { events.push_back({scheduler.uptime(), id}); };
    }
};

TEST_F(VirtualSchedulerTest, FiresInDeadlineOrderEachAtItsDeadline)
{
    // Scheduled before the earlier ones, so firing in the order of the calls would fail the test.
    auto late = scheduler.singleShot(0.3, 0, logAs(3));
    auto early = scheduler.singleShot(0.1, 0, logAs(1));
    scheduler.postAfter(0.2, logAs(2));

    // Ends at 100.05, short of the first deadline at 100.1, so only the clock moves.
    scheduler.advance(0.05);
    EXPECT_TRUE(events.empty());
    EXPECT_DOUBLE_EQ(scheduler.uptime(), 100.05);

    scheduler.advance(1.0);
    // The advance runs from 100.05 to 101.05, yet each callback sees the clock at its own deadline
    // and not at the end.
    const std::vector<Event> expected{{100.1, 1}, {100.2, 2}, {100.3, 3}};
    ASSERT_EQ(events.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(events[i].id, expected[i].id);
        EXPECT_NEAR(events[i].time, expected[i].time, 1e-9);
    }
    EXPECT_DOUBLE_EQ(scheduler.uptime(), 101.05);
    EXPECT_FALSE(early.isActive());
    EXPECT_FALSE(late.isActive());
}

TEST_F(VirtualSchedulerTest, EqualDeadlinesFireInSchedulingOrder)
{
    // Keeps the handles alive, since dropping one would cancel its timer.
    std::vector<TimerHandle> handles;
    for (int id = 0; id < 5; ++id)
        handles.push_back(scheduler.singleShot(0.5, 0, logAs(id)));
    // Delayed work shares one order with the timers, so this comes last. A deadline exactly at the
    // end of the advance, 100.5, is still due.
    scheduler.postAfter(0.5, logAs(5));
    scheduler.advance(0.5);
    ASSERT_EQ(events.size(), 6u);
    for (int id = 0; id < 6; ++id)
        EXPECT_EQ(events[static_cast<std::size_t>(id)].id, id);
}

TEST_F(VirtualSchedulerTest, RepeatingTimerFirstDeadlineThenPeriod)
{
    // The first deadline is 0.5 away, the period is 0.2 and the leeway 0.01. The leeway is
    // reported but doesn't delay the firing.
    auto handle = scheduler.repeating(0.5, 0.2, 0.01, logAs(7));
    scheduler.advance(1.0);
    // 100.5, 100.7, 100.9
    ASSERT_EQ(events.size(), 3u);
    EXPECT_NEAR(events[0].time, 100.5, 1e-9);
    EXPECT_NEAR(events[1].time, 100.7, 1e-9);
    EXPECT_NEAR(events[2].time, 100.9, 1e-9);
    EXPECT_TRUE(handle.isActive());

    const auto pending = scheduler.pendingTimers();
    ASSERT_EQ(pending.size(), 1u);
    // One period after 100.9, which lies past the end of the advance at 101.0.
    EXPECT_NEAR(pending[0].deadline, 101.1, 1e-9);
    ASSERT_TRUE(pending[0].interval.has_value());
    EXPECT_DOUBLE_EQ(*pending[0].interval, 0.2);
    EXPECT_DOUBLE_EQ(pending[0].leeway, 0.01);
}

TEST_F(VirtualSchedulerTest, CallbackCanCancelItsOwnRepeatingTimer)
{
    // Declared before the timer is made so that the callback can refer to it.
    TimerHandle handle;
    int count = 0;
    handle = scheduler.repeating(0.1, 0.1, 0, [&] {
        // Cancelling during the second call must also keep the timer from being queued again, or
        // the count would go on rising until the advance ends.
        if (++count == 2)
            handle.cancel();
    });
    scheduler.advance(2.0);
    EXPECT_EQ(count, 2);
    EXPECT_FALSE(handle.isActive());
    EXPECT_TRUE(scheduler.pendingTimers().empty());
}

TEST_F(VirtualSchedulerTest, CallbackCanReplaceItsOwnTimer)
{
    // The pattern of a poll replaced by its successor from inside its own tick.
    TimerHandle handle;
    std::function<void()> tick = [&] {
        events.push_back({scheduler.uptime(), 1});
        // The assignment drops the handle of the timer whose callback is running, which must not
        // disturb that callback. The ticks fall at 100.25, 100.5 and 100.75, and then the chain
        // stops.
        if (events.size() < 3)
            handle = scheduler.singleShot(0.25, 0, tick);
    };
    handle = scheduler.singleShot(0.25, 0, tick);
    scheduler.advance(5.0);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_NEAR(events[2].time, 100.75, 1e-9);
}

TEST_F(VirtualSchedulerTest, CallbackCanCancelAnotherDueTimer)
{
    TimerHandle second;
    // Both timers are due at 100.1 and this one runs first because it was scheduled first. The
    // cancel must count even though the other timer is already due.
    auto first = scheduler.singleShot(0.1, 0, [&] { second.cancel(); });
    second = scheduler.singleShot(0.1, 0, logAs(2));
    scheduler.advance(1.0);
    EXPECT_TRUE(events.empty());
}

TEST_F(VirtualSchedulerTest, DestroyingOrOverwritingHandleCancels)
{
    {
        auto dropped = scheduler.singleShot(0.1, 0, logAs(1));
    }
    auto overwritten = scheduler.repeating(0.1, 0.1, 0, logAs(2));
    // Replacing the handle cancels the repeating timer before its first deadline, so only the one
    // at 100.2 fires.
    overwritten = scheduler.singleShot(0.2, 0, logAs(3));
    scheduler.advance(1.0);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].id, 3);
}

TEST_F(VirtualSchedulerTest, HandleMayOutliveScheduler)
{
    TimerHandle handle;
    {
        VirtualScheduler shortLived;
        handle = shortLived.singleShot(1.0, 0, [] {});
        EXPECT_TRUE(handle.isActive());
    }
    // The handle notices that its scheduler is gone; it reports inactive and cancel has no effect.
    EXPECT_FALSE(handle.isActive());
    handle.cancel();
}

TEST_F(VirtualSchedulerTest, PostsFromAnotherThreadRunOnAdvanceAtCurrentTime)
{
    std::thread::id ranOn;
    std::thread worker([&] {
        scheduler.post([&] {
            ranOn = std::this_thread::get_id();
            events.push_back({scheduler.uptime(), 1});
        });
    });
    // Joining first makes sure the post has been queued and that events isn't read while the
    // worker runs.
    worker.join();
    EXPECT_TRUE(events.empty()); // nothing runs until the main thread drives the queue
    scheduler.runPending();
    ASSERT_EQ(events.size(), 1u);
    // runPending doesn't move the clock.
    EXPECT_DOUBLE_EQ(events[0].time, 100.0);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(VirtualSchedulerTest, PostsQueuedByCallbacksRunBeforeLaterTimers)
{
    auto a = scheduler.singleShot(0.1, 0, [&] {
        events.push_back({scheduler.uptime(), 1});
        // Queued at 100.1, so it runs before the clock moves on to the timer at 100.2.
        scheduler.post(logAs(2));
    });
    auto b = scheduler.singleShot(0.2, 0, logAs(3));
    scheduler.advance(1.0);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1].id, 2);
    EXPECT_NEAR(events[1].time, 100.1, 1e-9);
    EXPECT_EQ(events[2].id, 3);
}

TEST_F(VirtualSchedulerTest, GuardedPostDoesNothingOnceGuardIsGone)
{
    auto* guard = new QObject;
    scheduler.post(guard, logAs(1));
    scheduler.postAfter(0.5, guard, logAs(2));
    // Both pieces of work are already queued, so the guard has to be checked when they come up,
    // not only when they are posted.
    delete guard;
    scheduler.advance(1.0);
    EXPECT_TRUE(events.empty());
}

TEST_F(VirtualSchedulerTest, FiredCountCountsTimersAndDelayedWorkNotPosts)
{
    auto repeating = scheduler.repeating(0.1, 0.1, 0, [] {});
    scheduler.postAfter(0.05, [] {});
    scheduler.post([] {});
    scheduler.advance(0.35); // 0.1, 0.2, 0.3 and the delayed one
    // Three timer firings and one delayed call make 4; the plain post is left out of the count.
    EXPECT_EQ(scheduler.firedCount(), 4u);
}

TEST_F(VirtualSchedulerTest, NegativeDelaysRunAtOnceAndTimeNeverGoesBack)
{
    // A delay of -5 counts as 0, so the deadline is 100.0 and not 95. The negative advance still
    // runs work that is due but leaves the clock where it was.
    auto handle = scheduler.singleShot(-5, 0, logAs(1));
    scheduler.advance(-1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_DOUBLE_EQ(events[0].time, 100.0);
    EXPECT_DOUBLE_EQ(scheduler.uptime(), 100.0);
}

} // namespace
