#pragma once

#include "engine/mac/MacMachineParts.h"
#include "platform/sim/SimulatedMac.h"

#include <memory>

namespace vespera {

// The engine's side of a simulated Mac: the machine-neutral services and the sub-minimum
// technique over its interfaces, built on first use so a test can script faults first.
// Declare it after the Mac, so it goes first.
class SimMacParts {
public:
    explicit SimMacParts(sim::SimulatedMac& mac)
        : m_mac(mac)
    {}

    platform::Platform platform() { return parts().platform(); }
    SubMinimumTechnique& technique() { return parts().technique(); }
    MacMachineParts& parts()
    {
        if (!m_parts)
            m_parts = std::make_unique<MacMachineParts>(m_mac.macApis(), m_mac.scheduler(),
                                                        m_mac.scheduler(), m_mac.userDefaults());
        return *m_parts;
    }
    // Lets go of the framework, the registry handles and every observation.
    void reset() { m_parts.reset(); }

private:
    sim::SimulatedMac& m_mac;
    std::unique_ptr<MacMachineParts> m_parts;
};

} // namespace vespera
