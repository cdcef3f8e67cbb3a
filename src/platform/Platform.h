#pragma once

namespace vespera::platform {

class Clock;
class Scheduler;
class UserDefaults;
class DynamicLoader;
class IORegistry;
class Display;
class InputEventSource;
class NotificationCenter;

// The services of the machine the engine runs on, handed to engine classes at construction.
struct Platform {
    Clock& clock;
    Scheduler& scheduler;
    UserDefaults& defaults;
    DynamicLoader& loader;
    IORegistry& registry;
    Display& display;
    InputEventSource& input;
    NotificationCenter& workspaceCenter; // NSWorkspace's notification centre
    NotificationCenter& defaultCenter;   // the application's default centre
};

} // namespace vespera::platform
