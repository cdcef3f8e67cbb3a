#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace vespera {

namespace platform {
class LoginItemService;
}

// Hands "launch at login" choices to the login-item service on one background thread, in
// order. A choice made while another is being applied replaces any that still waits, so
// the last choice is the one the system ends with. The thread starts with the first
// choice; drain() and the destructor wait for the last one, so no call outlives the
// service. Failures are logged, never shown: the switch keeps what the user chose.
class LoginItemWorker {
public:
    explicit LoginItemWorker(platform::LoginItemService& service);
    ~LoginItemWorker();
    LoginItemWorker(const LoginItemWorker&) = delete;
    LoginItemWorker& operator=(const LoginItemWorker&) = delete;

    platform::LoginItemService& service() const { return m_service; }

    // Queues the choice; returns at once. Main thread.
    void request(bool enable);
    // Returns once every queued choice has reached the service.
    void drain();

private:
    void run();
    void apply(bool enable);

    platform::LoginItemService& m_service;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<bool> m_pending;
    bool m_busy = false;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace vespera
