#pragma once

#include "SimUpdater.h"

#include <QPointer>

namespace vespera::sim {

// The simulated update framework: makes the updater controllers the program asks for and
// keeps the latest one reachable for scripting.
class SimUpdateFramework final : public platform::UpdateFramework {
public:
    SimUpdateFramework(platform::UserDefaults& defaults, SimApplicationWindows& windows);

    std::unique_ptr<platform::UpdaterController>
    makeStandardUpdaterController(bool startingUpdater, platform::UpdaterDelegate& updaterDelegate,
                                  platform::UserDriverDelegate& userDriverDelegate) override;

    // Given to every updater made from now on.
    void setRelaunchHook(RelaunchHook hook) { m_relaunch = std::move(hook); }
    // The updater made last, while it exists.
    SimUpdater* updater() const { return m_latest.data(); }

private:
    platform::UserDefaults& m_defaults;
    SimApplicationWindows& m_windows;
    RelaunchHook m_relaunch;
    QPointer<SimUpdater> m_latest;
};

} // namespace vespera::sim
