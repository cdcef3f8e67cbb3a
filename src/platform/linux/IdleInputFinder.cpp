#include "platform/linux/IdleInputFinder.h"

#include "platform/linux/AbsentIdleInput.h"
#include "platform/linux/BuiltInKeyboardRule.h"
#include "platform/linux/DesktopIdleDelay.h"
#include "platform/linux/MutterIdleInput.h"
#include "platform/linux/ScreenSaverIdleInput.h"
#include "platform/linux/X11IdleInput.h"

#include <QStandardPaths>

namespace vespera::platform {

IdleInputFinder::Session IdleInputFinder::Session::fromEnvironment()
{
    Session session;
    session.sessionType = qEnvironmentVariable("XDG_SESSION_TYPE");
    session.x11Display = qEnvironmentVariable("DISPLAY");
    session.waylandDisplay = qEnvironmentVariable("WAYLAND_DISPLAY");
    session.currentDesktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
    session.configDir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return session;
}

IdleInputFinder::Choice IdleInputFinder::find(const Session& session, QDBusConnection sessionBus,
                                              const QStringList& builtInKeyboards)
{
    const auto desktop = DesktopIdleDelay::desktopOf(session.currentDesktop);
    // Each candidate gets its own delay object, made only when that candidate is tried, because
    // constructing one already subscribes to changes and starts reading.
    auto delay = [&] {
        return std::make_unique<DesktopIdleDelay>(desktop, sessionBus, session.configDir);
    };
    // A stated session type decides; WAYLAND_DISPLAY counts only when the type is empty.
    const bool wayland = session.sessionType == QLatin1StringView("wayland") ||
                         (session.sessionType.isEmpty() && !session.waylandDisplay.isEmpty());
    QStringList tried;

    // Under Wayland an X server (Xwayland) sees only its own clients' input: not used there.
    if (!wayland && !session.x11Display.isEmpty()) {
        // open() takes over the delay even if it yields no input, so the next candidate needs a
        // fresh one.
        if (auto x11 = X11IdleInput::open(session.x11Display, BuiltInKeyboardRule(builtInKeyboards),
                                          delay()))
            return {std::move(x11), QStringLiteral("X11 input on %1").arg(session.x11Display)};
        tried << QStringLiteral("X server %1 unreachable or without XInput 2.1")
                     .arg(session.x11Display);
    }
    // Without a session bus both D-Bus candidates are passed over, and their reasons are listed
    // just as if the services were absent.
    if (sessionBus.isConnected() && MutterIdleInput::isAvailable(sessionBus))
        return {std::make_unique<MutterIdleInput>(sessionBus, delay()),
                QStringLiteral("GNOME idle monitor")};
    tried << QStringLiteral("no GNOME idle monitor");
    if (sessionBus.isConnected() && ScreenSaverIdleInput::isAvailable(sessionBus))
        return {std::make_unique<ScreenSaverIdleInput>(sessionBus, delay()),
                QStringLiteral("org.freedesktop.ScreenSaver session idle time")};
    tried << QStringLiteral("no org.freedesktop.ScreenSaver idle time");
    // Under Wayland, or without a display, the X server was not tried and the reason does not
    // mention it.
    const QString reason = tried.join(QStringLiteral("; "));
    return {std::make_unique<AbsentIdleInput>(reason), QStringLiteral("no idle input: ") + reason};
}

} // namespace vespera::platform
