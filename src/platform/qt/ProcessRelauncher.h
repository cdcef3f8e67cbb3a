#pragma once

#include <functional>

namespace vespera::platform {

// Starts this executable again with the same arguments and quits the running one: what
// the update framework's relaunch does after an installation.
class ProcessRelauncher {
public:
    // False, and the program keeps running, when the new process could not be started.
    static bool relaunch();
    static std::function<void()> hook()
    {
        return [] { relaunch(); };
    }
};

} // namespace vespera::platform
