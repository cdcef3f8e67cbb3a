/*
 * Reports every ability as absent, with a sentence saying why, and names its sources as none.
 */
#include "NoIdleInput.h"

namespace vespera {

platform::IdleInput::Abilities NoIdleInput::abilities() const
{
    return {false, false, false, QStringLiteral("This machine reports no input activity.")};
}

QString NoIdleInput::describeSources() const
{
    return QStringLiteral("none: inactivity is not detected on this machine");
}

} // namespace vespera
