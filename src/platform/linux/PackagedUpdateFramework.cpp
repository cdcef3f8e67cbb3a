#include "PackagedUpdateFramework.h"

#include "PackagedUpdater.h"

namespace vespera::platform {

PackagedUpdateFramework::PackagedUpdateFramework(UserDefaults& defaults)
    : m_defaults(defaults)
{}

std::unique_ptr<UpdaterController>
PackagedUpdateFramework::makeStandardUpdaterController(bool, UpdaterDelegate&, UserDriverDelegate&)
{
    // Nothing is ever downloaded, so neither delegate is ever called.
    return std::make_unique<PackagedUpdater>(m_defaults);
}

} // namespace vespera::platform
