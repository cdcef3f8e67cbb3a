/*
 * Simulates the loaded library on top of a shared SimFrameworkState, which is told when it opens
 * and closes. Faults are read at each lookup, so a change takes effect on the next one.
 */
#include "SimBrightnessFramework.h"

#include "SimFrameworkState.h"
#include "SimKeyboardBrightnessClient.h"

namespace vespera::sim {

SimBrightnessFramework::SimBrightnessFramework(SimFrameworkState& state)
    : m_state(state)
    , m_open(std::make_shared<bool>(true))
{
    m_state.frameworkOpened();
}

// The flag is cleared before the state hears of the closing; being shared, it can outlive this
// object.
SimBrightnessFramework::~SimBrightnessFramework()
{
    *m_open = false;
    m_state.frameworkClosed();
}

platform::ClassLookup SimBrightnessFramework::lookUpClass(std::string_view className) const
{
    // A missing class takes precedence when both faults are set.
    if (className != SimFrameworkState::kClassName || m_state.faults().classMissing)
        return platform::ClassLookup::Missing;
    if (m_state.faults().classNotObjectClass)
        return platform::ClassLookup::NotAnObjectClass;
    return platform::ClassLookup::Found;
}

std::unique_ptr<platform::KeyboardBrightnessClient>
SimBrightnessFramework::makeInstance(std::string_view className)
{
    // Only a class the lookup finds can be instantiated.
    if (lookUpClass(className) != platform::ClassLookup::Found)
        return nullptr;
    return std::make_unique<SimKeyboardBrightnessClient>(m_state, m_open);
}

} // namespace vespera::sim
