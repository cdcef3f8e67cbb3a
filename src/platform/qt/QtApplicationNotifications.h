#pragma once

#include "platform/NotificationCenter.h"

#include <QObject>
#include <map>

namespace vespera::platform {

// The application's own notifications from Qt: "did become active" when the application
// becomes the active one. Observers run on the main thread, where Qt reports the change.
class QtApplicationNotifications final : public QObject, public NotificationCenter {
    Q_OBJECT

public:
    explicit QtApplicationNotifications(QObject* parent = nullptr);

    Token addObserver(const QString& name, std::function<void()> block) override;
    void removeObserver(Token token) override;

private:
    void post(const QString& name);

    struct Observer {
        QString name;
        std::function<void()> block;
    };
    std::map<Token, Observer> m_observers;
    Token m_nextToken = 1;
};

} // namespace vespera::platform
