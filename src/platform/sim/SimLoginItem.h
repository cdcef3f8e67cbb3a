#pragma once

#include "platform/LoginItemService.h"

#include <QMutex>
#include <QWaitCondition>
#include <optional>
#include <vector>

namespace vespera::sim {

// The login-item service of the simulated Mac: a scriptable status, scriptable failures
// and a record of every call. Safe from any thread, as the real service is.
class SimLoginItem final : public platform::LoginItemService {
public:
    enum class Call { Status, Register, Unregister };

    platform::LoginItemStatus status() const override;
    bool registerItem(QString* error) override;
    bool unregisterItem(QString* error) override;

    void setStatus(platform::LoginItemStatus status);
    // While set, the call fails with this text and leaves the status alone.
    void setRegisterFailure(std::optional<QString> error);
    void setUnregisterFailure(std::optional<QString> error);

    std::vector<Call> calls() const;
    int count(Call call) const;
    // Blocks until at least `count` register and unregister calls have been made in all,
    // or the wait times out (false). For calls made on background threads.
    bool waitForChanges(int count, int timeoutMilliseconds = 5000) const;

private:
    int changesLocked() const;

    mutable QMutex m_mutex;
    mutable QWaitCondition m_changed;
    platform::LoginItemStatus m_status = platform::LoginItemStatus::NotRegistered;
    std::optional<QString> m_registerFailure;
    std::optional<QString> m_unregisterFailure;
    mutable std::vector<Call> m_calls;
};

} // namespace vespera::sim
