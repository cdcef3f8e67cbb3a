/*
 * Interface for asking the machine whether its main display is asleep.
 */
#pragma once

namespace vespera::platform {

class Display {
public:
    virtual ~Display() = default;
    // CGDisplayIsAsleep(CGMainDisplayID())
    virtual bool isMainDisplayAsleep() const = 0;
};

} // namespace vespera::platform
