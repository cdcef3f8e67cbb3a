#pragma once

#include "platform/NotificationCenter.h"

#include <QStringList>
#include <map>

namespace vespera::sim {

// A notification centre whose posts are delivered synchronously, in the poster's thread.
// The simulated machine posts from the main thread (the test's), so observers run on the
// main thread as the platform's main-queue delivery promises. Observers added during a
// delivery see the next post, not this one; one removed during a delivery is not called.
class SimNotificationCenter final : public platform::NotificationCenter {
public:
    Token addObserver(const QString& name, std::function<void()> block) override;
    void removeObserver(Token token) override;

    void post(const QString& name);

    int observerCount() const { return static_cast<int>(m_observers.size()); }
    int observerCount(const QString& name) const;
    // Every name posted, in order.
    const QStringList& posted() const { return m_posted; }

private:
    struct Observer {
        QString name;
        std::function<void()> block;
    };

    std::map<Token, Observer> m_observers; // in registration order
    Token m_nextToken = 1;
    QStringList m_posted;
};

} // namespace vespera::sim
