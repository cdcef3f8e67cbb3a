/*
 * Reads the standard library's steady clock as seconds in a double, keeping fractions.
 */
#include "SteadyClock.h"

#include <chrono>

namespace vespera::platform {

double SteadyClock::uptime() const
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

} // namespace vespera::platform
