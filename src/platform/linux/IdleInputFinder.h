#pragma once

#include "platform/IdleInput.h"

#include <QDBusConnection>
#include <QString>
#include <QStringList>
#include <memory>

namespace vespera::platform {

// Picks the best source of input for the session we run in:
// 1. an X11 session: the X server itself (tells keystrokes and keyboards apart, pushes wakes);
// 2. Wayland with GNOME's idle monitor: Mutter's IdleMonitor (pushes wakes);
// 3. Wayland elsewhere (KDE): org.freedesktop.ScreenSaver's session idle time (polled);
// where nothing answers, an input that never lets the keys go off for inactivity.
class IdleInputFinder {
public:
    struct Session {
        QString sessionType;    // $XDG_SESSION_TYPE: "x11", "wayland", ...
        QString x11Display;     // $DISPLAY
        QString waylandDisplay; // $WAYLAND_DISPLAY
        QString currentDesktop; // $XDG_CURRENT_DESKTOP
        QString configDir;      // $XDG_CONFIG_HOME or ~/.config
        static Session fromEnvironment();
    };

    struct Choice {
        std::unique_ptr<IdleInput> input; // never null
        QString description;              // what was chosen and why, for the log
    };

    // builtInKeyboards: device names that count as the built-in keyboard beside the usual rule.
    static Choice find(const Session& session, QDBusConnection sessionBus,
                       const QStringList& builtInKeyboards = {});
};

} // namespace vespera::platform
