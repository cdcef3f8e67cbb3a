#pragma once

#include "platform/BrightnessFramework.h"

namespace vespera::sim {

class SimFrameworkState;

// dlopen on the simulated machine: only the brightness framework's own path opens, and
// not at all while the framework is missing.
class SimDynamicLoader final : public platform::DynamicLoader {
public:
    explicit SimDynamicLoader(SimFrameworkState& state);

    std::unique_ptr<platform::DynamicFramework> open(const std::string& path, int mode) override;
    int lastMode() const { return m_lastMode; }

private:
    SimFrameworkState& m_state;
    int m_lastMode = 0;
};

} // namespace vespera::sim
