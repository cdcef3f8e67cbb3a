#pragma once

#include <QString>
#include <functional>

namespace vespera {

// The program needs a graphical session. Without one Qt's platform plugin aborts the
// process with a core dump; these say what is missing and end with a status instead.
class DisplayCheck {
public:
    static constexpr int kExitStatus = 1;

    using Environment = std::function<QString(const char* name)>;
    static QString fromProcess(const char* name);

    // Why no window can be opened, or empty when a display may be there: no platform
    // chosen through QT_QPA_PLATFORM and neither DISPLAY nor WAYLAND_DISPLAY set.
    static QString missingDisplay(const Environment& environment = fromProcess);

    // Until release(), a fatal message (the platform plugin's "could not connect to
    // display") is printed with what it means and the process exits with kExitStatus.
    static void guardStartup();
    static void release();
};

} // namespace vespera
