#pragma once

namespace vespera::platform {

// Whether a compositing manager runs, so that a translucent window really shows what lies
// behind it. On X11 a compositor owns the selection _NET_WM_CM_S<screen>; Wayland always
// composites; anything else (offscreen, a plain framebuffer) does not.
class ScreenCompositing {
public:
    static bool isActive();
};

} // namespace vespera::platform
