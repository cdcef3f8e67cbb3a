#pragma once

#include <QString>
#include <memory>

namespace vespera {

class Machine;

// What the command line asks of the machine.
struct MachineOptions {
    bool simulated = false; // --simulated: the simulated Mac whatever is found
    QString deviceName;     // --device NAME: this keyboard backlight instead of the first found
};

// Which machine the program runs on: a real keyboard backlight found makes it the real
// machine; none found, or --simulated, makes it the simulated Mac with its window. The log
// says what was looked for.
class MachineChoice {
public:
    static std::unique_ptr<Machine> choose(const MachineOptions& options);
};

} // namespace vespera
