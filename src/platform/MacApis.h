#pragma once

namespace vespera::platform {

class DynamicLoader;
class IORegistry;
class Display;
class InputEventSource;
class NotificationCenter;

// The Mac's own interfaces, used only by the Mac's technique and its capabilities.
struct MacApis {
    DynamicLoader& loader;
    IORegistry& registry;
    Display& display;
    InputEventSource& input;
    NotificationCenter& workspaceCenter; // NSWorkspace's notification centre
};

} // namespace vespera::platform
