/*
 * Brings the power events and the idle input of the running session together in one object. The
 * power events are set up as a member first; the input is then chosen from the environment, and
 * one log line states both results.
 */
#include "platform/linux/LinuxSessionEvents.h"

#include "platform/linux/IdleInputFinder.h"

#include <QDBusConnection>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcLinuxSession, "com.vesp.LinuxSession", QtInfoMsg)

namespace vespera::platform {

LinuxSessionEvents::LinuxSessionEvents(const QStringList& builtInKeyboards)
    : m_powerEvents(QDBusConnection::systemBus(), QDBusConnection::sessionBus())
{
    auto choice = IdleInputFinder::find(IdleInputFinder::Session::fromEnvironment(),
                                        QDBusConnection::sessionBus(), builtInKeyboards);
    // Ownership passes from the choice to this object. describe() and idleInput() dereference the
    // pointer unchecked, relying on find() to return an input in every case.
    m_idleInput = std::move(choice.input);
    m_choice = choice.description;
    qCInfo(lcLinuxSession).noquote()
        << "Input:" << m_choice << "|" << m_powerEvents.describeSources()
        << (m_powerEvents.reportsDisplaySleep() ? QString()
                                                : QStringLiteral("| display sleep: none found"));
}

LinuxSessionEvents::~LinuxSessionEvents() = default;

QStringList LinuxSessionEvents::describe() const
{
    return {QStringLiteral("Power events: ") + m_powerEvents.describeSources(),
            QStringLiteral("Idle input: ") + m_idleInput->describeSources()};
}

} // namespace vespera::platform
