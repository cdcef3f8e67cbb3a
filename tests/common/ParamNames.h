#pragma once

#include <cmath>
#include <string>

namespace vespera::test {

// A moment on a timeline as a test name: "At1400ms", "AtMinus1000ms".
inline std::string momentName(double seconds)
{
    const long long ms = std::llround(seconds * 1000);
    return (ms < 0 ? "AtMinus" : "At") + std::to_string(std::llabs(ms)) + "ms";
}

} // namespace vespera::test
