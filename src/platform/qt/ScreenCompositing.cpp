/*
 * Judges by Qt's platform name whether windows are composited, and asks the X server only on xcb.
 * There it looks for an owner of the compositor selection that belongs to the screen named in
 * DISPLAY. A failed step counts as no compositor.
 */
#include "ScreenCompositing.h"

#include <QByteArray>
#include <QGuiApplication>
#include <cstdlib>
#include <xcb/xcb.h>

namespace vespera::platform {

namespace {

// The X screen of the display name (":0.1" is screen 1); 0 when it names none.
int x11ScreenNumber()
{
    const QByteArray display = qgetenv("DISPLAY");
    const qsizetype colon = display.lastIndexOf(':');
    // The search starts at the colon so that dots in a host name are ignored: "my.host:0.1" gives
    // screen 1, and ":0" has no dot left and gives 0.
    const qsizetype dot = display.indexOf('.', colon < 0 ? 0 : colon);
    if (colon < 0 || dot < 0)
        return 0;
    bool ok = false;
    const int screen = display.mid(dot + 1).toInt(&ok);
    return ok && screen >= 0 ? screen : 0;
}

bool x11HasCompositor(xcb_connection_t* connection)
{
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(x11ScreenNumber());
    // The 1 asks for an existing atom only, so the query does not create one. The reply is
    // allocated by xcb and must be freed here; it is null on an error.
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection,
        xcb_intern_atom(connection, 1, static_cast<uint16_t>(name.size()), name.constData()),
        nullptr);
    if (atom == nullptr)
        return false;
    const xcb_atom_t selection = atom->atom;
    std::free(atom);
    // Only-if-exists: no such atom means nobody ever claimed it.
    if (selection == XCB_ATOM_NONE)
        return false;
    xcb_get_selection_owner_reply_t* owner = xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, selection), nullptr);
    if (owner == nullptr)
        return false;
    // The answer is copied out before the reply is freed.
    const bool owned = owner->owner != XCB_WINDOW_NONE;
    std::free(owner);
    return owned;
}

} // namespace

bool ScreenCompositing::isActive()
{
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(QLatin1String("wayland")))
        return true;
    if (platform != QLatin1String("xcb"))
        return false;
    // The connection is Qt's own, so it is borrowed here and not closed.
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (x11 == nullptr || x11->connection() == nullptr)
        return false;
    return x11HasCompositor(x11->connection());
}

} // namespace vespera::platform
