/*
 * Turns Qt's application state changes into named notifications and runs the blocks registered for
 * that name. Tokens count upwards and the map is sorted by them, so blocks run in the order they
 * were added. Delivery is synchronous: post() returns after the last due block has run.
 */
#include "QtApplicationNotifications.h"

#include <QGuiApplication>
#include <vector>

namespace vespera::platform {

QtApplicationNotifications::QtApplicationNotifications(QObject* parent)
    : QObject(parent)
{
    // The application object must exist before this constructor runs, since it is the sender.
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
            [this](Qt::ApplicationState state) {
                if (state == Qt::ApplicationActive)
                    post(notifications::kApplicationDidBecomeActive);
            });
}

NotificationCenter::Token QtApplicationNotifications::addObserver(const QString& name,
                                                                  std::function<void()> block)
{
    const Token token = m_nextToken++;
    m_observers.emplace(token, Observer{name, std::move(block)});
    return token;
}

void QtApplicationNotifications::removeObserver(Token token)
{
    m_observers.erase(token);
}

void QtApplicationNotifications::post(const QString& name)
{
    // Observers added while delivering wait for the next post; removed ones are skipped.
    std::vector<Token> due;
    // Collects tokens, not iterators, because erasing an entry would invalidate an iterator to it.
    for (const auto& [token, observer] : m_observers)
        if (observer.name == name)
            due.push_back(token);
    for (Token token : due)
        if (const auto it = m_observers.find(token); it != m_observers.end())
            it->second.block();
}

} // namespace vespera::platform
