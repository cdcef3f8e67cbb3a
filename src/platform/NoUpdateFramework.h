#pragma once

#include "platform/UpdateFramework.h"

namespace vespera::platform {

// A machine whose build carries no update framework: there is no updater controller, so the
// program offers no update actions and hides the update settings. The log says so once,
// when the controller is asked for.
class NoUpdateFramework final : public UpdateFramework {
public:
    explicit NoUpdateFramework(QString reason);

    std::unique_ptr<UpdaterController>
    makeStandardUpdaterController(bool startingUpdater, UpdaterDelegate& updaterDelegate,
                                  UserDriverDelegate& userDriverDelegate) override;
    QString absenceReason() const override { return m_reason; }

private:
    QString m_reason;
};

} // namespace vespera::platform
