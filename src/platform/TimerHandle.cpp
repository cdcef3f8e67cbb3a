/*
 * Hands a timer's token from one handle to another. A move empties its source, whose destructor
 * then cannot cancel the timer the target now holds.
 */
#include "TimerHandle.h"

#include <utility>

namespace vespera::platform {

TimerHandle::TimerHandle(std::shared_ptr<Token> token)
    : m_token(std::move(token))
{}

TimerHandle::TimerHandle(TimerHandle&& other) noexcept
    : m_token(std::exchange(other.m_token, nullptr))
{}

TimerHandle& TimerHandle::operator=(TimerHandle&& other) noexcept
{
    // Without this check, assigning a handle to itself would cancel its own timer.
    if (this != &other) {
        cancel();
        m_token = std::exchange(other.m_token, nullptr);
    }
    return *this;
}

TimerHandle::~TimerHandle()
{
    cancel();
}

void TimerHandle::cancel()
{
    if (m_token) {
        m_token->cancel();
        m_token.reset();
    }
}

bool TimerHandle::isActive() const
{
    return m_token && m_token->isActive();
}

} // namespace vespera::platform
