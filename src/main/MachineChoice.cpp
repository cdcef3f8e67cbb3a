#include "main/MachineChoice.h"

#include "main/SimulatedMachine.h"

#ifdef __APPLE__
#include "main/MacMachine.h"
#endif

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcMachine, "com.vesp.Machine", QtInfoMsg)

namespace vespera {

std::unique_ptr<Machine> MachineChoice::choose(const MachineOptions& options)
{
    if (options.simulated) {
        qCInfo(lcMachine) << "Running on the simulated Mac, as asked";
        return std::make_unique<SimulatedMachine>();
    }
#ifdef __APPLE__
    // On a Mac the machine is the Mac itself; a missing framework or driver makes the
    // backlight unavailable there, never a fallback.
    qCInfo(lcMachine) << "Running on this Mac";
    return std::make_unique<MacMachine>();
#else
    // A real machine is tried here before the fallback; none is built into this program yet.
    qCInfo(lcMachine).noquote() << "No keyboard backlight found (this build looks for none);"
                                << "running on the simulated Mac";
    return std::make_unique<SimulatedMachine>();
#endif
}

} // namespace vespera
