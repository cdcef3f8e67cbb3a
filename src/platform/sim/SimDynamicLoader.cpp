/*
 * Notes each open request in the shared state, then returns a framework bound to that state, or
 * null when the request is refused.
 */
#include "SimDynamicLoader.h"

#include "SimBrightnessFramework.h"
#include "SimFrameworkState.h"

namespace vespera::sim {

SimDynamicLoader::SimDynamicLoader(SimFrameworkState& state)
    : m_state(state)
{}

std::unique_ptr<platform::DynamicFramework> SimDynamicLoader::open(const std::string& kPath,
                                                                   int mode)
{
    m_lastMode = mode;
    // Noted before the checks, so refused paths are listed as well.
    m_state.noteOpenAttempt(QString::fromStdString(kPath));
    if (kPath != SimFrameworkState::kPath || m_state.faults().frameworkMissing)
        return nullptr;
    return std::make_unique<SimBrightnessFramework>(m_state);
}

} // namespace vespera::sim
