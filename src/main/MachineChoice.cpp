#include "main/MachineChoice.h"

#include "main/LinuxMachine.h"
#include "main/SimulatedMachine.h"
#include "platform/linux/KeyboardBacklightFinder.h"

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
    QStringList lookedAt;
    auto backlight = platform::KeyboardBacklightFinder::find(options.deviceName, &lookedAt);
    for (const QString& line : lookedAt)
        qCInfo(lcMachine).noquote() << "Looked at" << line;
    if (backlight) {
        qCInfo(lcMachine).noquote()
            << "Keyboard backlight" << backlight->name() << "found, maximum"
            << backlight->maxBrightness() << "written through"
            << (backlight->canWrite() ? backlight->writerName() : QStringLiteral("nothing"));
        if (!backlight->canWrite())
            qCWarning(lcMachine).noquote() << backlight->unavailableReason();
        return std::make_unique<LinuxMachine>(std::move(backlight));
    }
    // A missing --device LED stops the program before this (CommandLine); one that is there
    // but unusable is worth a warning, as it was asked for.
    if (!options.deviceName.isEmpty())
        qCWarning(lcMachine).noquote()
            << "The LED" << options.deviceName << "cannot be driven; running on the simulated Mac";
    else
        qCInfo(lcMachine) << "No keyboard backlight found; running on the simulated Mac";
    return std::make_unique<SimulatedMachine>();
#endif
}

} // namespace vespera
