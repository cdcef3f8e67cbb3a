#pragma once

#include "engine/mac/MacBacklightAccess.h"
#include "engine/mac/MacIdleInput.h"
#include "engine/mac/MacPowerEvents.h"
#include "engine/mac/SubMinimumTechnique.h"
#include "platform/MacApis.h"
#include "platform/Platform.h"
#include "platform/Settings.h"

namespace vespera {

// What a Mac (real or simulated) gives the engine, built over the Mac's own interfaces: the
// machine-neutral services and the sub-minimum technique. Nothing reaches the brightness
// framework or the registry until the engine first asks.
class MacMachineParts {
public:
    MacMachineParts(const platform::MacApis& apis, platform::Clock& clock,
                    platform::Scheduler& scheduler, platform::UserDefaults& defaults);
    ~MacMachineParts();
    MacMachineParts(const MacMachineParts&) = delete;
    MacMachineParts& operator=(const MacMachineParts&) = delete;

    platform::Platform platform();
    SubMinimumTechnique& technique() { return m_technique; }
    MacIdleInput& idleInput() { return m_idleInput; }
    MacPowerEvents& powerEvents() { return m_powerEvents; }
    MacBacklightAccess& access() { return m_access; }
    platform::Settings& settings() { return m_settings; }

private:
    platform::Clock& m_clock;
    platform::Scheduler& m_scheduler;
    platform::UserDefaults& m_defaults;
    platform::Settings m_settings;
    MacBacklightAccess m_access;
    MacIdleInput m_idleInput;
    MacPowerEvents m_powerEvents;
    SubMinimumTechnique m_technique;
};

} // namespace vespera
