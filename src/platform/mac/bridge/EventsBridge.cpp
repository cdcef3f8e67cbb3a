// The window server's per-event-type idle counters and the main display's sleep state.

#include "MacBridge.h"

#include <MacSystemDecls.h>

extern "C" {

double vesp_seconds_since_last_event(int sourceState, unsigned int eventType)
{
    return CGEventSourceSecondsSinceLastEventType(sourceState, eventType);
}

bool vesp_main_display_is_asleep(void)
{
    return CGDisplayIsAsleep(CGMainDisplayID()) != 0;
}

} // extern "C"
