/*
 * Answers with fixed values: no ability is claimed, and the reason passed at construction serves
 * only to explain the missing input in describeSources().
 */
#include "platform/linux/AbsentIdleInput.h"

namespace vespera::platform {

AbsentIdleInput::AbsentIdleInput(QString reason, QObject* parent)
    : IdleInput(parent)
    , m_reason(std::move(reason))
{}

IdleInput::Abilities AbsentIdleInput::abilities() const
{
    return {false, false, false, QStringLiteral("This session does not tell programs about input")};
}

QString AbsentIdleInput::describeSources() const
{
    return QStringLiteral("input: none (%1); the keys do not go off for inactivity").arg(m_reason);
}

} // namespace vespera::platform
