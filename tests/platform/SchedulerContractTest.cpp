// What every Scheduler promises the engine, checked against each implementation: the Qt
// event loop's, the virtual clock's, and the virtual clock run in real time as the program
// runs on the simulated Mac.

#include "platform/Scheduler.h"
#include "platform/qt/QtScheduler.h"
#include "platform/sim/RealTimeDriver.h"
#include "platform/sim/VirtualScheduler.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <atomic>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

namespace vespera {
namespace {

using platform::Scheduler;
using platform::TimerHandle;

// Runs the Qt event loop for `seconds` of real time.
void runEventLoopFor(double seconds)
{
    QEventLoop loop;
    // A precise timer keeps to the millisecond, where Qt's default coarse type may be off by 5
    // percent and blur the windows the tests measure.
    QTimer::singleShot(static_cast<int>(seconds * 1000), Qt::PreciseTimer, &loop,
                       &QEventLoop::quit);
    loop.exec();
}

// Each rig owns one scheduler, tells the time on its clock (seconds since the rig was made)
// and lets time pass. `lateness` is how late a real-time timer may fire on a loaded machine.
class QtRig {
public:
    static constexpr double kLateness = 0.25;
    QtRig() { m_clock.start(); }
    Scheduler& scheduler() { return *m_scheduler; }
    double now() const { return static_cast<double>(m_clock.nsecsElapsed()) / 1e9; }
    void runFor(double seconds) { runEventLoopFor(seconds); }
    // Afterwards scheduler() would dereference an empty pointer; only now() and runFor() may still
    // be called on this rig.
    void destroyScheduler() { m_scheduler.reset(); }

private:
    QElapsedTimer m_clock;
    std::unique_ptr<platform::QtScheduler> m_scheduler = std::make_unique<platform::QtScheduler>();
};

// Here time passes only inside runFor, so the tests finish without waiting and timers fire at
// their exact virtual moment.
class VirtualRig {
public:
    // Leaves room for floating-point rounding only.
    static constexpr double kLateness = 1e-9;
    Scheduler& scheduler() { return *m_scheduler; }
    double now() const { return m_scheduler->uptime() - m_start; }
    void runFor(double seconds)
    {
        // A test goes on letting time pass after it has destroyed the scheduler; there is no clock
        // left to advance then. now() has no such check and needs the scheduler.
        if (m_scheduler)
            m_scheduler->advance(seconds);
    }
    void destroyScheduler() { m_scheduler.reset(); }

private:
    std::unique_ptr<sim::VirtualScheduler> m_scheduler = std::make_unique<sim::VirtualScheduler>();
    // Members are initialized in the order of declaration, so this must stay below m_scheduler,
    // which it reads.
    double m_start = m_scheduler->uptime();
};

// Runs the virtual scheduler through its driver but measures with a real clock, so a driver that
// wakes too early or too late fails the same tests.
class RealTimeRig {
public:
    static constexpr double kLateness = 0.25;
    RealTimeRig()
    {
        m_clock.start();
        m_driver->start();
    }
    // Also runs after a test has already destroyed both; resetting an empty pointer does nothing.
    ~RealTimeRig() { destroyScheduler(); }
    Scheduler& scheduler() { return *m_scheduler; }
    double now() const { return static_cast<double>(m_clock.nsecsElapsed()) / 1e9; }
    void runFor(double seconds) { runEventLoopFor(seconds); }
    // The driver runs the clock, so it goes first.
    void destroyScheduler()
    {
        m_driver.reset();
        m_scheduler.reset();
    }

private:
    QElapsedTimer m_clock;
    std::unique_ptr<sim::VirtualScheduler> m_scheduler = std::make_unique<sim::VirtualScheduler>();
    // Must stay below m_scheduler, which its initializer dereferences.
    std::unique_ptr<sim::RealTimeDriver> m_driver =
        std::make_unique<sim::RealTimeDriver>(*m_scheduler);
};

// Each test body is compiled once per rig. The base class depends on the template parameter, which
// is why the tests must write this->rig.
template <typename Rig> class SchedulerContract : public ::testing::Test {
protected:
    Rig rig;
};

using Rigs = ::testing::Types<QtRig, VirtualRig, RealTimeRig>;
// Replaces the bare index GoogleTest would put in the test names, so a failure tells which
// implementation broke.
class RigNames {
public:
    template <typename T> static std::string GetName(int)
    {
        if constexpr (std::is_same_v<T, QtRig>)
            return "QtScheduler";
        else if constexpr (std::is_same_v<T, VirtualRig>)
            return "VirtualScheduler";
        else
            return "VirtualSchedulerInRealTime";
    }
};
TYPED_TEST_SUITE(SchedulerContract, Rigs, RigNames);

// Looks at the timer at half its delay, after its latest allowed moment, and once more later to
// catch a second firing.
TYPED_TEST(SchedulerContract, AOneShotFiresOnceNotBeforeItsTime)
{
    auto& r = this->rig;
    std::vector<double> fired;
    const double start = r.now();
    TimerHandle handle = r.scheduler().singleShot(0.1, 0, [&] { fired.push_back(r.now()); });
    EXPECT_TRUE(handle.isActive());
    r.runFor(0.05);
    EXPECT_TRUE(fired.empty());
    EXPECT_TRUE(handle.isActive());
    // For a real-time rig this reaches 0.05 + 0.1 + 0.25 + 0.05 = 0.45 s, past the latest allowed
    // firing at 0.35 s.
    r.runFor(0.1 + TypeParam::kLateness + 0.05);
    ASSERT_EQ(fired.size(), 1u);
    // The small tolerance absorbs rounding in the subtraction; it does not permit an early timer.
    EXPECT_GE(fired[0] - start, 0.1 - 1e-6);
    EXPECT_LE(fired[0] - start, 0.1 + TypeParam::kLateness);
    EXPECT_FALSE(handle.isActive());
    r.runFor(0.15);
    EXPECT_EQ(fired.size(), 1u);
}

TYPED_TEST(SchedulerContract, ARepeatingTimerFirstFiresAfterItsDelayThenEveryPeriod)
{
    auto& r = this->rig;
    std::vector<double> fired;
    const double start = r.now();
    TimerHandle handle;
    handle = r.scheduler().repeating(0.1, 0.02, 0, [&] {
        fired.push_back(r.now());
        if (fired.size() == 4)
            handle.cancel(); // from inside its own callback
    });
    r.runFor(0.05);
    EXPECT_TRUE(fired.empty());
    r.runFor(0.15 + 4 * TypeParam::kLateness);
    ASSERT_EQ(fired.size(), 4u);
    EXPECT_FALSE(handle.isActive());
    EXPECT_GE(fired[0] - start, 0.1 - 1e-6);
    // Each firing keeps to the timer's schedule: never before its turn, whatever a late one
    // before it did (a busy machine delays one firing, and the next comes on time).
    for (std::size_t i = 1; i < fired.size(); ++i)
        EXPECT_GE(fired[i] - start, 0.1 + static_cast<double>(i) * 0.02 - 2e-3)
            << i; // a timer's own granularity
    r.runFor(0.1);
    EXPECT_EQ(fired.size(), 4u);
}

// All the short timers share one counter, so a single firing by any of them fails the test. The
// last one set to replace a short timer is 1000 s away and stays out of the window.
TYPED_TEST(SchedulerContract, CancellingInAnyWayMeansItNeverFires)
{
    auto& r = this->rig;
    int fired = 0;
    auto count = [&] { ++fired; };
    TimerHandle cancelled = r.scheduler().singleShot(0.05, 0, count);
    cancelled.cancel();
    EXPECT_FALSE(cancelled.isActive());
    cancelled.cancel(); // again: nothing happens
    {
        TimerHandle dropped = r.scheduler().repeating(0.05, 0.01, 0, count);
    }
    TimerHandle overwritten = r.scheduler().repeating(0.05, 0.01, 0, count);
    overwritten = r.scheduler().singleShot(1000, 0, [] {});
    EXPECT_TRUE(overwritten.isActive());
    TimerHandle moved = r.scheduler().singleShot(0.05, 0, count);
    // The timer now belongs to target; cancelling through it must end the timer, although moved
    // started it.
    TimerHandle target = std::move(moved);
    EXPECT_FALSE(moved.isActive());
    target.cancel();
    // Cancelled by another timer's callback that fell due first.
    TimerHandle victim = r.scheduler().singleShot(0.08, 0, count);
    // Due at 0.04 s, well before the victim at 0.08 s, so the victim is still pending when it is
    // cancelled.
    TimerHandle killer = r.scheduler().singleShot(0.04, 0, [&] { victim.cancel(); });
    r.runFor(0.2 + TypeParam::kLateness);
    EXPECT_EQ(fired, 0);
    EXPECT_FALSE(victim.isActive());
}

TYPED_TEST(SchedulerContract, HandlesAndTheSchedulerMayBeDestroyedInEitherOrder)
{
    auto& r = this->rig;
    int fired = 0;
    TimerHandle outliving = r.scheduler().singleShot(0.05, 0, [&] { ++fired; });
    TimerHandle repeating = r.scheduler().repeating(0.05, 0.01, 0, [&] { ++fired; });
    auto earlier = std::make_unique<TimerHandle>(r.scheduler().singleShot(0.05, 0, [] {}));
    earlier.reset(); // a handle before its scheduler
    // Posted work has no handle, so only the end of the scheduler can stop it.
    r.scheduler().postAfter(0.05, [&] { ++fired; });
    r.scheduler().post([&] { ++fired; });

    r.destroyScheduler(); // then the scheduler before its handles
    EXPECT_FALSE(outliving.isActive());
    EXPECT_FALSE(repeating.isActive());
    outliving.cancel();
    repeating = TimerHandle();
    // With the two rigs on real time the Qt event loop does run here, so a call left in its queue
    // would show up.
    r.runFor(0.15);
    EXPECT_EQ(fired, 0); // nothing of a gone scheduler runs
}

// The callback destroys the handle of the timer that is calling it, so the scheduler may not rely
// on that handle once the callback returns. At a period of 0.02 s, the window of 0.1 s has room
// for several more firings.
TYPED_TEST(SchedulerContract, ATimerMayDropItsOwnHandleFromItsCallback)
{
    auto& r = this->rig;
    int fired = 0;
    auto handle = std::make_unique<TimerHandle>();
    *handle = r.scheduler().repeating(0.02, 0.02, 0, [&] {
        ++fired;
        handle.reset();
    });
    r.runFor(0.1 + TypeParam::kLateness);
    EXPECT_EQ(fired, 1);
}

TYPED_TEST(SchedulerContract, WorkPostedFromAnotherThreadRunsOnTheMainThreadInOrder)
{
    auto& r = this->rig;
    constexpr int count = 200;
    const std::thread::id mainThread = std::this_thread::get_id();
    std::vector<int> order;
    // Atomic because a wrong implementation would write it from the worker thread.
    std::atomic<bool> offMain{false};
    std::thread worker([&] {
        for (int i = 0; i < count; ++i)
            r.scheduler().post([&, i] {
                if (std::this_thread::get_id() != mainThread)
                    offMain = true;
                order.push_back(i);
            });
    });
    // All 200 posts are queued before the main thread runs any, so the order seen later is the
    // order of posting.
    worker.join();
    r.runFor(0.05 + TypeParam::kLateness);
    EXPECT_FALSE(offMain);
    ASSERT_EQ(order.size(), static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        EXPECT_EQ(order[static_cast<std::size_t>(i)], i);
}

} // namespace
} // namespace vespera
