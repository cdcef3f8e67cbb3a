#pragma once

#include <QString>
#include <functional>

namespace vespera::platform {

// Starts this executable again with the same arguments and quits the running one: what
// the update framework's relaunch does after an installation.
class ProcessRelauncher {
public:
    static inline const QString replaceOption = QStringLiteral("--replace");

    // False, and the program keeps running, when the new process could not be started.
    static bool relaunch();
    static std::function<void()> hook()
    {
        return [] { relaunch(); };
    }
};

} // namespace vespera::platform
