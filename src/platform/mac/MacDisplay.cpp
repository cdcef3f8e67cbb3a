/*
 * Asks the bridge on each call and caches nothing.
 */
#include "MacDisplay.h"

#include "platform/mac/bridge/MacBridge.h"

namespace vespera::platform::mac {

bool MacDisplay::isMainDisplayAsleep() const
{
    return vesp_main_display_is_asleep();
}

} // namespace vespera::platform::mac
