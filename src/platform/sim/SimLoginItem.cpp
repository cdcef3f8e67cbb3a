/*
 * Keeps a login-item status that registering and unregistering change, unless a scripted failure
 * is set. Each of those calls is logged and wakes waiters before the outcome is decided, so failed
 * attempts count too. One mutex guards the status, the failures and the log, and waitForChanges()
 * sleeps on the condition tied to it.
 */
#include "SimLoginItem.h"

#include <QDeadlineTimer>
#include <QMutexLocker>
#include <algorithm>

namespace vespera::sim {

using platform::LoginItemStatus;

LoginItemStatus SimLoginItem::status() const
{
    QMutexLocker lock(&m_mutex);
    m_calls.push_back(Call::Status);
    return m_status;
}

bool SimLoginItem::registerItem(QString* error)
{
    QMutexLocker lock(&m_mutex);
    m_calls.push_back(Call::Register);
    // Waking before the status changes is fine: a waiter needs the mutex to go on, and this call
    // holds it until it returns.
    m_changed.wakeAll();
    if (m_registerFailure) {
        if (error)
            *error = *m_registerFailure;
        return false;
    }
    m_status = LoginItemStatus::Enabled;
    return true;
}

bool SimLoginItem::unregisterItem(QString* error)
{
    QMutexLocker lock(&m_mutex);
    m_calls.push_back(Call::Unregister);
    m_changed.wakeAll();
    if (m_unregisterFailure) {
        if (error)
            *error = *m_unregisterFailure;
        return false;
    }
    m_status = LoginItemStatus::NotRegistered;
    return true;
}

void SimLoginItem::setStatus(LoginItemStatus status)
{
    QMutexLocker lock(&m_mutex);
    m_status = status;
}

void SimLoginItem::setRegisterFailure(std::optional<QString> error)
{
    QMutexLocker lock(&m_mutex);
    m_registerFailure = std::move(error);
}

void SimLoginItem::setUnregisterFailure(std::optional<QString> error)
{
    QMutexLocker lock(&m_mutex);
    m_unregisterFailure = std::move(error);
}

std::vector<SimLoginItem::Call> SimLoginItem::calls() const
{
    QMutexLocker lock(&m_mutex);
    return m_calls;
}

int SimLoginItem::count(Call call) const
{
    QMutexLocker lock(&m_mutex);
    return static_cast<int>(std::count(m_calls.begin(), m_calls.end(), call));
}

// The caller must hold the mutex; it is not recursive, so locking it here would deadlock
// waitForChanges().
int SimLoginItem::changesLocked() const
{
    return static_cast<int>(
        std::count_if(m_calls.begin(), m_calls.end(), [](Call c) { return c != Call::Status; }));
}

bool SimLoginItem::waitForChanges(int count, int timeoutMilliseconds) const
{
    QMutexLocker lock(&m_mutex);
    // One deadline for the whole wait, so repeated wake-ups do not extend it.
    QDeadlineTimer deadline(timeoutMilliseconds);
    while (changesLocked() < count) {
        // Counted once more on timeout, since the last call may have arrived just as the time ran
        // out.
        if (!m_changed.wait(&m_mutex, deadline))
            return changesLocked() >= count;
    }
    return true;
}

} // namespace vespera::sim
