/*
 * Supplies the source description for a machine without power events.
 */
#include "NoPowerEvents.h"

namespace vespera {

QString NoPowerEvents::describeSources() const
{
    return QStringLiteral("none: sleep and display sleep are not followed on this machine");
}

} // namespace vespera
