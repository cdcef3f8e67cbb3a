#pragma once

#include <QString>
#include <QStringList>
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
    // Parses the program's arguments; --help and --version print and end the process, and
    // an unknown option ends it with the usage on stderr.
    static MachineOptions parse(const QStringList& arguments);
    static std::unique_ptr<Machine> choose(const MachineOptions& options);
};

} // namespace vespera
