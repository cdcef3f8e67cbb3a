/*
 * Registers callbacks with a system notification centre and tracks them by token. Each Observer
 * sits on the heap, so the address of its block, which the bridge keeps as context, does not
 * change as the map grows.
 */
#include "MacNotificationCenter.h"

namespace vespera::platform::mac {

namespace {

void deliver(void* context)
{
    static_cast<const std::function<void()>*>(context)->operator()();
}

} // namespace

MacNotificationCenter::MacNotificationCenter(Which which)
    : m_which(which)
{}

MacNotificationCenter::~MacNotificationCenter()
{
    for (auto& [token, observer] : m_observers)
        vesp_center_remove(observer->observation);
}

NotificationCenter::Token MacNotificationCenter::addObserver(const QString& name,
                                                             std::function<void()> block)
{
    auto observer = std::make_unique<Observer>();
    observer->block = std::move(block);
    observer->observation =
        vesp_center_add(m_which == Which::Workspace ? VespCenterWorkspace : VespCenterDefault,
                        name.toUtf8().constData(), &deliver, &observer->block);
    // Tokens start at 1, so 0 is free to mean failure; the unused Observer is destroyed on return.
    if (!observer->observation)
        return 0;
    const Token token = m_nextToken++;
    m_observers.emplace(token, std::move(observer));
    return token;
}

void MacNotificationCenter::removeObserver(Token token)
{
    const auto it = m_observers.find(token);
    if (it == m_observers.end())
        return;
    // The observation goes first, because the bridge may use the block until then.
    vesp_center_remove(it->second->observation);
    m_observers.erase(it);
}

} // namespace vespera::platform::mac
