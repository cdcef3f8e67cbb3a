/*
 * Builds the Mac's services once, over shared access to the backlight, and hands them to the
 * engine as one bundle of references.
 */
#include "engine/mac/MacMachineParts.h"

namespace vespera {

// Members are built in the header's order: m_access must stay ahead of m_idleInput, which keeps a
// reference to it.
MacMachineParts::MacMachineParts(const platform::MacApis& apis, platform::Clock& clock,
                                 platform::Scheduler& scheduler, platform::UserDefaults& defaults)
    : m_clock(clock)
    , m_scheduler(scheduler)
    , m_defaults(defaults)
    , m_settings(defaults)
    , m_access(apis)
    , m_idleInput(m_access, scheduler)
    , m_powerEvents(apis.workspaceCenter, apis.display)
    , m_technique(m_access, scheduler)
{}

MacMachineParts::~MacMachineParts() = default;

platform::Platform MacMachineParts::platform()
{
    return {m_clock, m_scheduler, m_defaults, m_settings, m_powerEvents, m_idleInput};
}

} // namespace vespera
