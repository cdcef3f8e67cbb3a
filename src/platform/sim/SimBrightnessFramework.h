#pragma once

#include "platform/BrightnessFramework.h"

#include <memory>

namespace vespera::sim {

class SimFrameworkState;

// The loaded brightness framework library. Destroying it closes the library; clients made
// from it stay usable in the simulation, but each message they get afterwards is counted.
class SimBrightnessFramework final : public platform::DynamicFramework {
public:
    explicit SimBrightnessFramework(SimFrameworkState& state);
    ~SimBrightnessFramework() override;

    platform::ClassLookup lookUpClass(std::string_view className) const override;
    std::unique_ptr<platform::KeyboardBrightnessClient>
    makeInstance(std::string_view className) override;

private:
    SimFrameworkState& m_state;
    std::shared_ptr<bool> m_open;
};

} // namespace vespera::sim
