/*
 * Maps tokens to named blocks and runs the matching blocks inside post(), before it returns.
 * Tokens count upwards, so walking the map gives registration order.
 */
#include "SimNotificationCenter.h"

#include <vector>

namespace vespera::sim {

SimNotificationCenter::Token SimNotificationCenter::addObserver(const QString& name,
                                                                std::function<void()> block)
{
    const Token token = m_nextToken++;
    m_observers.emplace(token, Observer{name, std::move(block)});
    return token;
}

void SimNotificationCenter::removeObserver(Token token)
{
    m_observers.erase(token);
}

int SimNotificationCenter::observerCount(const QString& name) const
{
    int count = 0;
    for (const auto& [token, observer] : m_observers)
        if (observer.name == name)
            ++count;
    return count;
}

void SimNotificationCenter::post(const QString& name)
{
    // Logged even when nobody observes the name.
    m_posted.append(name);
    // Tokens are collected first because a block may add or remove observers, which could
    // invalidate a map iterator held across the call.
    std::vector<Token> due;
    for (const auto& [token, observer] : m_observers)
        if (observer.name == name)
            due.push_back(token);
    for (const Token token : due) {
        // Looked up again, since an earlier block may have removed this one.
        const auto it = m_observers.find(token);
        if (it == m_observers.end())
            continue;
        auto block = it->second.block; // the block may remove its own observer
        if (block)
            block();
    }
}

} // namespace vespera::sim
