#pragma once

#include <QList>
#include <QString>

namespace vespera::platform {

inline constexpr int kNormalWindowLevel = 0;
inline constexpr int kFloatingWindowLevel = 3;

struct WindowInfo {
    quintptr id = 0;             // stable while the window exists
    QString className;           // the window's own class name
    QString controllerClassName; // empty when the window has no controller
    bool visible = false;
    int level = kNormalWindowLevel;
};

// The application's windows (NSApplication windows) and activation. Main thread only.
class ApplicationWindows {
public:
    virtual ~ApplicationWindows() = default;

    // Every window of the application, in the application's order.
    virtual QList<WindowInfo> windows() const = 0;
    // Unknown ids are ignored.
    virtual void setLevel(quintptr id, int level) = 0;
    virtual void orderFrontRegardless(quintptr id) = 0;
    virtual void makeKeyAndOrderFront(quintptr id) = 0;
    virtual void activate() = 0;
};

} // namespace vespera::platform
