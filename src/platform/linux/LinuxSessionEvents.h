#pragma once

#include "platform/IdleInput.h"
#include "platform/linux/LinuxPowerEvents.h"

#include <QStringList>
#include <memory>

namespace vespera::platform {

// Sleep, display sleep and input of the Linux session this program runs in, found once at
// start on the system and session buses and the display server named by the environment.
class LinuxSessionEvents {
public:
    // builtInKeyboards: device names that count as the built-in keyboard beside the usual rule.
    explicit LinuxSessionEvents(const QStringList& builtInKeyboards = {});
    ~LinuxSessionEvents();
    LinuxSessionEvents(const LinuxSessionEvents&) = delete;
    LinuxSessionEvents& operator=(const LinuxSessionEvents&) = delete;

    PowerEvents& powerEvents() { return m_powerEvents; }
    IdleInput& idleInput() { return *m_idleInput; }

    // Lines for the diagnostics report.
    QStringList describe() const;

private:
    LinuxPowerEvents m_powerEvents;
    std::unique_ptr<IdleInput> m_idleInput;
    QString m_choice;
};

} // namespace vespera::platform
