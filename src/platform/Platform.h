#pragma once

namespace vespera::platform {

class Clock;
class Scheduler;
class UserDefaults;
class Settings;
class PowerEvents;
class IdleInput;

// What the engine and the application need of any machine, handed to them at construction.
// How the backlight itself is driven is the machine's technique, given beside it.
struct Platform {
    Clock& clock;
    Scheduler& scheduler;
    UserDefaults& defaults; // the raw store, for keys that belong to others
    Settings& settings;     // the program's own settings, typed
    PowerEvents& powerEvents;
    IdleInput& idleInput;
};

} // namespace vespera::platform
