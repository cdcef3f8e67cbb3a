#pragma once

#include "platform/Clock.h"
#include "platform/Scheduler.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <vector>

namespace vespera::sim {

// A clock and scheduler on virtual time. Nothing runs until advance() (or runPending())
// is called; due timers then fire in deadline order, each at exactly its deadline, and
// posted work runs at the virtual time it was queued at.
class VirtualScheduler final : public platform::Clock, public platform::Scheduler {
public:
    struct PendingTimer {
        double deadline;
        std::optional<double> interval;
        double leeway;
    };

    explicit VirtualScheduler(double startUptime = 1000.0);
    ~VirtualScheduler() override;

    double uptime() const override { return m_now; }

    [[nodiscard]] platform::TimerHandle schedule(const platform::TimerSpec& timer,
                                                 std::function<void()> fn) override;
    void post(std::function<void()> fn) override;
    void postAfter(double delay, std::function<void()> fn) override;
    using Scheduler::post;
    using Scheduler::postAfter;

    // Moves virtual time forward by `seconds`, running everything that falls due on the way.
    void advance(double seconds);
    // Runs due work at the current time, including work posted from other threads.
    void runPending() { advance(0); }

    // Called whenever work is added (from any thread, possibly inside advance()), so a
    // driver running the clock in real time can re-arm its wake-up.
    void setWorkAddedHandler(std::function<void()> handler);
    // The soonest timer that can still fire, if any.
    std::optional<PendingTimer> nextTimer() const;

    // Timers that can still fire, soonest first.
    std::vector<PendingTimer> pendingTimers() const;
    // Timer and delayed-work firings since construction (posts not included).
    std::uint64_t firedCount() const { return m_fired; }

private:
    struct Entry;
    class Token;

    void runPosted();
    void notifyWorkAdded() const;
    bool runNextDue(double until);

    double m_now;
    std::uint64_t m_sequence = 0;
    std::uint64_t m_fired = 0;
    // Keyed by (deadline, sequence) so equal deadlines fire in scheduling order.
    std::map<std::pair<double, std::uint64_t>, std::shared_ptr<Entry>> m_queue;
    mutable std::mutex m_postMutex;
    std::vector<std::function<void()>> m_posted;
    std::function<void()> m_workAdded; // set once before the clock runs
};

} // namespace vespera::sim
