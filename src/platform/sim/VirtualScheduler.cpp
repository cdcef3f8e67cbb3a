/*
 * Timers and delayed work wait in one map ordered by deadline, while posted functions wait in a
 * separate vector. advance() drains the posts, then alternates between firing one due entry and
 * draining again, moving the clock to each deadline as it goes. A handle and the queue share an
 * entry's flags, so cancelling marks the entry and the queue discards it later. The mutex covers
 * the posted vector alone, so apart from post() these methods belong on one thread.
 */
#include "VirtualScheduler.h"

namespace vespera::sim {

struct VirtualScheduler::Entry {
    platform::TimerSpec timer;
    std::function<void()> fn;
    double deadline = 0;
    std::uint64_t sequence = 0;
    bool cancelled = false;
    bool done = false;
};

class VirtualScheduler::Token final : public platform::TimerHandle::Token {
public:
    explicit Token(std::weak_ptr<Entry> entry)
        : m_entry(std::move(entry))
    {}
    // Only flags the entry, so a handle may outlive the scheduler; the queue drops it later.
    void cancel() override
    {
        if (auto e = m_entry.lock())
            e->cancelled = true;
    }
    bool isActive() const override
    {
        auto e = m_entry.lock();
        return e && !e->cancelled && !e->done;
    }

private:
    std::weak_ptr<Entry> m_entry;
};

VirtualScheduler::VirtualScheduler(double startUptime)
    : m_now(startUptime)
{}

VirtualScheduler::~VirtualScheduler() = default;

platform::TimerHandle VirtualScheduler::schedule(const platform::TimerSpec& timer,
                                                 std::function<void()> fn)
{
    auto entry = std::make_shared<Entry>();
    entry->timer = timer;
    entry->fn = std::move(fn);
    // A negative delay counts as zero, and even then the entry waits for the next advance().
    entry->deadline = m_now + std::max(0.0, timer.after);
    entry->sequence = ++m_sequence;
    m_queue.emplace(std::make_pair(entry->deadline, entry->sequence), entry);
    notifyWorkAdded();
    return platform::TimerHandle(std::make_shared<Token>(entry));
}

void VirtualScheduler::post(std::function<void()> fn)
{
    {
        std::lock_guard lock(m_postMutex);
        m_posted.push_back(std::move(fn));
    }
    // Called after the lock is released, so a handler that posts again does not deadlock on the
    // mutex.
    notifyWorkAdded();
}

void VirtualScheduler::postAfter(double delay, std::function<void()> fn)
{
    auto entry = std::make_shared<Entry>();
    entry->timer = {delay, std::nullopt, 0};
    entry->fn = std::move(fn);
    entry->deadline = m_now + std::max(0.0, delay);
    entry->sequence = ++m_sequence;
    // Nobody holds a handle: the queue keeps the entry alive until it runs.
    m_queue.emplace(std::make_pair(entry->deadline, entry->sequence), std::move(entry));
    notifyWorkAdded();
}

void VirtualScheduler::setWorkAddedHandler(std::function<void()> handler)
{
    m_workAdded = std::move(handler);
}

void VirtualScheduler::notifyWorkAdded() const
{
    if (m_workAdded)
        m_workAdded();
}

std::optional<VirtualScheduler::PendingTimer> VirtualScheduler::nextTimer() const
{
    // Key order makes the first live entry the soonest; cancelled ones are skipped here and erased
    // in runNextDue().
    for (const auto& [key, entry] : m_queue)
        if (!entry->cancelled)
            return PendingTimer{entry->deadline, entry->timer.interval, entry->timer.leeway};
    return std::nullopt;
}

void VirtualScheduler::runPosted()
{
    // Repeats until nothing is left, because a batch may post more work, which then runs at the
    // same virtual time.
    for (;;) {
        std::vector<std::function<void()>> batch;
        {
            std::lock_guard lock(m_postMutex);
            batch.swap(m_posted);
        }
        if (batch.empty())
            return;
        for (auto& fn : batch)
            fn();
    }
}

bool VirtualScheduler::runNextDue(double until)
{
    while (!m_queue.empty() && m_queue.begin()->second->cancelled)
        m_queue.erase(m_queue.begin());
    // The limit is inclusive: an entry due exactly at `until` still fires.
    if (m_queue.empty() || m_queue.begin()->first.first > until)
        return false;
    auto node = m_queue.extract(m_queue.begin());
    std::shared_ptr<Entry> entry = node.mapped();
    m_now = std::max(m_now, entry->deadline);
    if (entry->timer.interval) {
        // The floor of a microsecond keeps a zero interval from being due again at the same
        // instant, which would hold advance() in its loop forever.
        entry->deadline = m_now + std::max(1e-6, *entry->timer.interval);
        entry->sequence = ++m_sequence;
        // Queued again before the callback runs, so nextTimer() already reports the next firing
        // from inside it.
        m_queue.emplace(std::make_pair(entry->deadline, entry->sequence), entry);
    } else {
        entry->done = true;
    }
    ++m_fired;
    auto fn = entry->fn; // the callback may cancel or replace its own timer
    fn();
    return true;
}

void VirtualScheduler::advance(double seconds)
{
    // With the clock at 1000, a timer after 2 with interval 5 and advance(10) fires at 1002 and
    // 1007; its 1012 entry stays queued and the clock ends at 1010.
    const double until = m_now + std::max(0.0, seconds);
    runPosted();
    while (runNextDue(until))
        runPosted();
    m_now = until;
    // Work run here sees the final time, but a timer it schedules with no delay waits for the next
    // advance().
    runPosted();
}

std::vector<VirtualScheduler::PendingTimer> VirtualScheduler::pendingTimers() const
{
    std::vector<PendingTimer> out;
    out.reserve(m_queue.size());
    for (const auto& [key, entry] : m_queue)
        if (!entry->cancelled)
            out.push_back({entry->deadline, entry->timer.interval, entry->timer.leeway});
    return out;
}

} // namespace vespera::sim
