#pragma once

#include <QString>

namespace vespera::platform {

// Starts this executable again with the same arguments, as the update framework's relaunch
// does after an installation. Ending the running process is the caller's part.
class ProcessRelauncher {
public:
    static inline const QString kReplaceOption = QStringLiteral("--replace");

    // False when the new process could not be started.
    static bool startAgain();
};

} // namespace vespera::platform
