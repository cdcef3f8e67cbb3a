#pragma once

#include "platform/NotificationCenter.h"
#include "platform/mac/bridge/MacBridge.h"

#include <map>
#include <memory>

namespace vespera::platform::mac {

// NSWorkspace's notification centre or the application's default one; observers run on the
// main operation queue. Observers still registered are removed when this is destroyed.
class MacNotificationCenter final : public NotificationCenter {
public:
    enum class Which { Workspace, Default };

    explicit MacNotificationCenter(Which which);
    ~MacNotificationCenter() override;
    MacNotificationCenter(const MacNotificationCenter&) = delete;
    MacNotificationCenter& operator=(const MacNotificationCenter&) = delete;

    // 0 when the centre cannot be reached.
    Token addObserver(const QString& name, std::function<void()> block) override;
    void removeObserver(Token token) override;

private:
    struct Observer {
        std::function<void()> block;
        VespObservationRef observation = nullptr;
    };

    Which m_which;
    Token m_nextToken = 1;
    std::map<Token, std::unique_ptr<Observer>> m_observers;
};

} // namespace vespera::platform::mac
