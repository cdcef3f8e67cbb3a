#include "SimulatedMacActions.h"

#include "platform/UpdateFramework.h"
#include "platform/sim/SimUpdateFramework.h"
#include "platform/sim/SimUpdater.h"
#include "platform/sim/SimulatedMac.h"

namespace vespera {

SimulatedMacActions::SimulatedMacActions(sim::SimulatedMac& mac, QObject* parent)
    : QObject(parent)
    , m_mac(mac)
{}

SimulatedMacActions::~SimulatedMacActions() = default;

std::size_t SimulatedMacActions::indexOf(Activity activity)
{
    return static_cast<std::size_t>(activity);
}

bool SimulatedMacActions::canPerform(Activity activity) const
{
    return activity != Activity::typeExternal || m_mac.hasExternalKeyboard();
}

void SimulatedMacActions::perform(Activity activity)
{
    if (!canPerform(activity))
        return;
    switch (activity) {
    case Activity::typeBuiltIn:
        m_mac.pressKey(sim::KeyboardKind::BuiltIn);
        break;
    case Activity::typeExternal:
        m_mac.pressKey(sim::KeyboardKind::External);
        break;
    case Activity::pressModifier:
        m_mac.pressModifier(sim::KeyboardKind::BuiltIn);
        break;
    case Activity::movePointer:
        m_mac.movePointer();
        break;
    }
}

bool SimulatedMacActions::isRepeating(Activity activity) const
{
    return m_repeats[indexOf(activity)].isActive();
}

void SimulatedMacActions::setRepeating(Activity activity, bool repeating)
{
    platform::TimerHandle& timer = m_repeats[indexOf(activity)];
    if (repeating == timer.isActive())
        return;
    if (repeating && canPerform(activity)) {
        perform(activity);
        timer = m_mac.scheduler().repeating(kRepeatInterval, kRepeatInterval, kRepeatLeeway,
                                            [this, activity] { perform(activity); });
    } else {
        timer.cancel();
    }
    emit changed();
}

void SimulatedMacActions::attachExternalKeyboard()
{
    m_mac.attachExternalKeyboard();
    emit changed();
}

void SimulatedMacActions::removeExternalKeyboard()
{
    m_repeats[indexOf(Activity::typeExternal)].cancel();
    m_mac.removeExternalKeyboard();
    emit changed();
}

bool SimulatedMacActions::hasUpdater() const
{
    return m_mac.updateFramework().updater() != nullptr;
}

void SimulatedMacActions::offerUpdate()
{
    sim::SimUpdater* updater = m_mac.updateFramework().updater();
    if (!updater)
        return;
    m_offerTaken = updater->announceDownloadedUpdate(platform::UpdateItem{kOfferedVersion});
    emit changed();
}

} // namespace vespera
