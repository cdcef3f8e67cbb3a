#include "app/LoginItemWorker.h"

#include "platform/LoginItemService.h"

#include <QLoggingCategory>
#include <QString>
#include <system_error>
#include <utility>

Q_LOGGING_CATEGORY(lcLoginItem, "com.vesp.LoginItem", QtInfoMsg)

namespace vespera {

LoginItemWorker::LoginItemWorker(platform::LoginItemService& service)
    : m_service(service)
{}

LoginItemWorker::~LoginItemWorker()
{
    {
        std::unique_lock lock(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void LoginItemWorker::request(bool enable)
{
    {
        std::lock_guard lock(m_mutex);
        m_pending = enable;
        if (!m_thread.joinable()) {
            try {
                m_thread = std::thread([this] { run(); });
            } catch (const std::system_error&) {
                // No thread to be had: applied below, on this thread.
            }
        }
        if (m_thread.joinable()) {
            m_changed.notify_all();
            return;
        }
        m_pending.reset();
    }
    // A short wait on the main thread beats a lost choice.
    apply(enable);
}

void LoginItemWorker::drain()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return !m_pending && !m_busy; });
}

void LoginItemWorker::run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        // Stopping still applies the last choice: it is what the user left the switch at.
        m_changed.wait(lock, [this] { return m_pending || m_stopping; });
        if (!m_pending)
            return;
        const bool enable = *std::exchange(m_pending, std::nullopt);
        m_busy = true;
        lock.unlock();
        apply(enable);
        lock.lock();
        m_busy = false;
        m_changed.notify_all();
    }
}

void LoginItemWorker::apply(bool enable)
{
    QString error;
    const bool done = enable ? m_service.registerItem(&error) : m_service.unregisterItem(&error);
    if (!done)
        qCWarning(lcLoginItem, "Could not %s the login item: %s",
                  enable ? "register" : "unregister", qUtf8Printable(error));
}

} // namespace vespera
