#include "app/LoginItemWorker.h"

#include "platform/LoginItemService.h"

#include <algorithm>
#include <condition_variable>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>
#include <vector>

namespace vespera {
namespace {

// A login-item service whose calls block until the test opens the gate, as a slow system
// service does; it records the order of the calls and the thread they ran on.
class GatedLoginItem final : public platform::LoginItemService {
public:
    platform::LoginItemStatus status() const override
    {
        std::lock_guard lock(m_mutex);
        return m_enabled ? platform::LoginItemStatus::Enabled
                         : platform::LoginItemStatus::NotRegistered;
    }
    bool registerItem(QString*) override { return change(true); }
    bool unregisterItem(QString*) override { return change(false); }

    void open()
    {
        {
            std::lock_guard lock(m_mutex);
            m_open = true;
        }
        m_changed.notify_all();
    }
    // Waits until a call has entered the service (and blocks there while the gate is shut).
    void waitForCalls(std::size_t count)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_entered >= count; });
    }
    std::vector<bool> calls() const
    {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }
    bool ranOffTheCallingThread(std::thread::id caller) const
    {
        std::lock_guard lock(m_mutex);
        return !m_threads.empty() &&
               std::all_of(m_threads.begin(), m_threads.end(),
                           [caller](std::thread::id id) { return id != caller; });
    }

private:
    bool change(bool enable)
    {
        std::unique_lock lock(m_mutex);
        ++m_entered;
        m_threads.push_back(std::this_thread::get_id());
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_open; });
        m_calls.push_back(enable);
        m_enabled = enable;
        return true;
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
    bool m_enabled = false;
    std::size_t m_entered = 0;
    std::vector<bool> m_calls;
    std::vector<std::thread::id> m_threads;
};

TEST(LoginItemWorkerThreadTest, QuickChoicesEndWithTheLastOneInOrder)
{
    GatedLoginItem service;
    LoginItemWorker worker(service);

    worker.request(true);
    service.waitForCalls(1); // "on" is now inside the slow service
    // While it hangs there, the user flips the switch three more times.
    worker.request(false);
    worker.request(true);
    worker.request(false);
    service.open();
    worker.drain();

    // The one in flight finishes, the waiting ones collapse into the last.
    EXPECT_EQ(service.calls(), (std::vector<bool>{true, false}));
    EXPECT_EQ(service.status(), platform::LoginItemStatus::NotRegistered);
    EXPECT_TRUE(service.ranOffTheCallingThread(std::this_thread::get_id()));
}

TEST(LoginItemWorkerThreadTest, DestroyingTheWorkerAppliesTheLastChoiceFirst)
{
    GatedLoginItem service;
    {
        LoginItemWorker worker(service);
        worker.request(true);
        service.waitForCalls(1);
        worker.request(false);
        service.open();
    } // no call may outlive the worker, and none may be lost
    EXPECT_EQ(service.calls(), (std::vector<bool>{true, false}));
}

TEST(LoginItemWorkerThreadTest, NoChoiceNoThread)
{
    GatedLoginItem service;
    LoginItemWorker worker(service);
    worker.drain(); // returns at once: nothing is waiting
    EXPECT_TRUE(service.calls().empty());
}

} // namespace
} // namespace vespera
