#include "ControllerRig.h"

#include "CommandTrace.h"
#include "engine/IdleOffMonitor.h"
#include "platform/DefaultsKeys.h"

#include <gtest/gtest.h>

namespace vespera {

ControllerRig::ControllerRig()
{
    mac.defaults().set(keys::kIdleOffTimeout, 0.0);
}

void ControllerRig::build(Driver which, platform::UserDefaults* defaults)
{
    const platform::MacApis p = mac.macApis();
    platform::IORegistry& registry = which == Driver::Scripted ? driver : p.registry;
    const platform::MacApis chosen{p.loader, registry, p.display, p.input, p.workspaceCenter};
    m_parts = std::make_unique<MacMachineParts>(chosen, mac.scheduler(), mac.scheduler(),
                                                defaults ? *defaults : mac.userDefaults());
    m_controller =
        std::make_unique<KeyboardBrightnessController>(m_parts->platform(), m_parts->technique());
    mark();
}

void ControllerRig::mark()
{
    m_t0 = mac.now();
    m_from = mac.messages().size();
}

QStringList ControllerRig::trace() const
{
    return commandTrace(mac, m_t0, m_from);
}

QStringList ControllerRig::names() const
{
    return commandNames(mac, m_from);
}

void ControllerRig::holdAt(int level)
{
    const bool fromZone = controller().currentLevel() >= 1 && controller().currentLevel() <= 10;
    reading(level + 2);
    controller().setLevel(level);
    // A climb from a held level is polled after 25 ms; one from elsewhere starts after 0.4 s
    // and is polled 50 ms later (a dimmer level first waits for dark, which this reading
    // never shows: callers only move upward or enter from outside the zone).
    advance(fromZone ? 0.03 : 0.46);
    ASSERT_EQ(technique().holdDirection(), FadeDirection::down);
    ASSERT_TRUE(technique().hasHoldSource());
    ASSERT_FALSE(names().isEmpty());
    ASSERT_EQ(names().last(), QStringLiteral("set(0, 500000)"));
    m_t0 = mac.brightnessCommands().back().time;
    m_from = mac.messages().size();
}

std::vector<sim::VirtualScheduler::PendingTimer> ControllerRig::controllerTimers()
{
    std::vector<sim::VirtualScheduler::PendingTimer> out;
    for (const auto& t : mac.scheduler().pendingTimers())
        if (t.interval || t.leeway != IdleOffMonitor::kCheckLeeway)
            out.push_back(t);
    return out;
}

} // namespace vespera
