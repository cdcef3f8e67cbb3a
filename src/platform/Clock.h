#pragma once

namespace vespera::platform {

// The system uptime, the time base of every interval the program measures.
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since the machine started (NSProcessInfo systemUptime's role).
    virtual double uptime() const = 0;
};

} // namespace vespera::platform
