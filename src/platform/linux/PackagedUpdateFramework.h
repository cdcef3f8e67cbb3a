#pragma once

#include "platform/UpdateFramework.h"

namespace vespera::platform {

class UserDefaults;

// The update framework of a program installed from the system's packages: it makes
// PackagedUpdaters, which leave updating to the package manager.
class PackagedUpdateFramework final : public UpdateFramework {
public:
    explicit PackagedUpdateFramework(UserDefaults& defaults);

    std::unique_ptr<UpdaterController>
    makeStandardUpdaterController(bool startingUpdater, UpdaterDelegate& updaterDelegate,
                                  UserDriverDelegate& userDriverDelegate) override;

private:
    UserDefaults& m_defaults;
};

} // namespace vespera::platform
