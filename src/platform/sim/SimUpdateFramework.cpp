/*
 * Builds simulated updaters that share one set of user defaults and windows, and remembers the
 * newest so that a script can drive it.
 */
#include "SimUpdateFramework.h"

namespace vespera::sim {

SimUpdateFramework::SimUpdateFramework(platform::UserDefaults& defaults,
                                       SimApplicationWindows& windows)
    : m_defaults(defaults)
    , m_windows(windows)
{}

std::unique_ptr<platform::UpdaterController>
SimUpdateFramework::makeStandardUpdaterController(bool startingUpdater,
                                                  platform::UpdaterDelegate& updaterDelegate,
                                                  platform::UserDriverDelegate& userDriverDelegate)
{
    auto updater = std::make_unique<SimUpdater>(m_defaults, m_windows, updaterDelegate,
                                                userDriverDelegate, m_relaunch, startingUpdater);
    // Ownership goes to the caller; the QPointer kept here clears itself when that updater is
    // destroyed.
    m_latest = updater.get();
    return updater;
}

} // namespace vespera::sim
