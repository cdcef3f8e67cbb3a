/*
 * Passes the idle-time query straight to the bridge and hands its answer back unchanged.
 */
#include "MacInputEventSource.h"

#include "platform/mac/bridge/MacBridge.h"

namespace vespera::platform::mac {

double MacInputEventSource::secondsSinceLastEventType(int sourceState, quint32 eventType) const
{
    return vesp_seconds_since_last_event(sourceState, eventType);
}

} // namespace vespera::platform::mac
