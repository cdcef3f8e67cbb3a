#pragma once

#include "platform/Clock.h"

namespace vespera::platform {

// The monotonic clock of the running machine.
class SteadyClock final : public Clock {
public:
    double uptime() const override;
};

} // namespace vespera::platform
