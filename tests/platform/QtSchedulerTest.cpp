/*
 * Checks what the Qt scheduler adds to timers and posted work: handles that report and end a
 * timer, work queued from any thread, and posts tied to a QObject. Nothing runs until the test
 * processes events, so most results are read before and after that step.
 */
#include "platform/qt/QtScheduler.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <gtest/gtest.h>
#include <thread>

using vespera::platform::QtScheduler;
using vespera::platform::TimerHandle;

namespace {

TEST(QtScheduler, HandlesReportActivityAndCancel)
{
    QtScheduler scheduler;
    int fired = 0;
    // The first firing is 60 seconds away, so a handle can become inactive here only by being
    // cancelled, moved from or overwritten.
    TimerHandle oneShot = scheduler.singleShot(60, 0.05, [&] { ++fired; });
    TimerHandle repeating = scheduler.repeating(60, 1, 0.001, [&] { ++fired; });
    EXPECT_TRUE(oneShot.isActive());
    EXPECT_TRUE(repeating.isActive());

    oneShot.cancel();
    EXPECT_FALSE(oneShot.isActive());
    oneShot.cancel(); // idempotent

    TimerHandle moved = std::move(repeating);
    EXPECT_TRUE(moved.isActive());
    EXPECT_FALSE(repeating.isActive());
    moved = scheduler.singleShot(60, 0, [&] { ++fired; }); // overwriting cancels the old one
    EXPECT_TRUE(moved.isActive());
    QCoreApplication::processEvents();
    EXPECT_EQ(fired, 0);
}

TEST(QtScheduler, PostRunsOnTheEventLoopFromAnyThread)
{
    QtScheduler scheduler;
    std::vector<int> order;
    scheduler.post([&] { order.push_back(1); });
    std::thread worker([&] { scheduler.post([&] { order.push_back(2); }); });
    // Joining before events are processed fixes the order: 1 was queued before the thread started,
    // and 2 is queued by now.
    worker.join();
    EXPECT_TRUE(order.empty()); // queued, not run in the caller
    QCoreApplication::processEvents();
    EXPECT_EQ(order, std::vector<int>({1, 2}));

    auto* guard = new QObject;
    bool ran = false;
    // The guard ties the work to an object's life: deleting it before the event loop gets there
    // drops the queued call.
    scheduler.post(guard, [&] { ran = true; });
    delete guard;
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
}

TEST(QtScheduler, RepeatingTimerFiresAndCanCancelItselfFromItsCallback)
{
    // The one test that lets the event loop run: a 1 ms timer, stopped from its own callback.
    QtScheduler scheduler;
    QEventLoop loop;
    int fired = 0;
    // Declared before the timer is made, so that the callback can capture it and cancel through
    // it.
    TimerHandle handle;
    handle = scheduler.repeating(0, 0.001, 0, [&] {
        if (++fired == 3) {
            handle.cancel();
            // The loop keeps running for 20 ms, time enough for a 1 ms timer to show a fourth
            // firing if cancelling had failed.
            QTimer::singleShot(20, &loop, &QEventLoop::quit);
        }
    });
    QTimer::singleShot(2000, &loop, &QEventLoop::quit); // safety net only
    loop.exec();
    EXPECT_EQ(fired, 3);
    EXPECT_FALSE(handle.isActive());
}

} // namespace
