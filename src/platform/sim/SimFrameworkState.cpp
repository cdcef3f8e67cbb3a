#include "SimFrameworkState.h"

#include "platform/Clock.h"

#include <thread>

namespace vespera::sim {

namespace {

QString fromLatin1(std::string_view text)
{
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

SimFrameworkState::SimFrameworkState(const platform::Clock& clock, SimBrightnessService& service,
                                     const Faults& faults)
    : m_clock(clock)
    , m_service(service)
    , m_faults(faults)
{}

void SimFrameworkState::record(std::string_view selector, QVariantList arguments)
{
    const SentMessage message{m_clock.uptime(), fromLatin1(selector), std::move(arguments)};
    if (m_keepsMessages)
        m_messages.push_back(message);
    // A copy, so an observer may remove itself while it is called.
    const auto observers = m_messageObservers;
    for (const auto& entry : observers)
        entry.second(message);
}

void SimFrameworkState::setKeepsMessages(bool keeps)
{
    m_keepsMessages = keeps;
    if (!keeps)
        m_messages = {};
}

int SimFrameworkState::addMessageObserver(MessageObserver observer)
{
    const int id = m_nextObserverId++;
    m_messageObservers.emplace_back(id, std::move(observer));
    return id;
}

void SimFrameworkState::removeMessageObserver(int id)
{
    std::erase_if(m_messageObservers, [id](const auto& entry) { return entry.first == id; });
}

void SimFrameworkState::recordUnrecognised(std::string_view selector)
{
    m_unrecognised.push_back({m_clock.uptime(), fromLatin1(selector), {}});
}

void SimFrameworkState::clearMessages()
{
    m_messages.clear();
    m_unrecognised.clear();
}

void SimFrameworkState::addRegistration(const QStringList& keys, quint64 keyboard,
                                        platform::KeyboardBrightnessClient::NotificationBlock block)
{
    std::lock_guard lock(m_registrationMutex);
    m_registrations.push_back({keys, keyboard, std::move(block)});
}

int SimFrameworkState::registrationCount() const
{
    std::lock_guard lock(m_registrationMutex);
    return static_cast<int>(m_registrations.size());
}

void SimFrameworkState::notify(const QString& key, const QVariant& name, const QVariant& value)
{
    std::vector<platform::KeyboardBrightnessClient::NotificationBlock> blocks;
    {
        // Blocks are copied out under the lock and called after it is released, so a block can
        // register another without deadlocking.
        std::lock_guard lock(m_registrationMutex);
        // An empty key also selects blocks registered for other keyboards; a named key does not.
        for (const auto& r : m_registrations)
            if (key.isEmpty() || (r.keys.contains(key) && r.keyboard == kKeyboardID))
                blocks.push_back(r.block);
    }
    if (blocks.empty())
        return;
    // The framework calls back on a queue of its own, never on the caller's thread.
    std::thread worker([&blocks, &name, &value] {
        for (const auto& block : blocks)
            if (block)
                block(name, value);
    });
    // The worker borrows locals by reference, so they must outlive it.
    worker.join();
}

} // namespace vespera::sim
