#include "app/LevelCommands.h"

#include "app/AppState.h"
#include "app/LevelText.h"
#include "engine/KeyboardBrightnessController.h"

namespace vespera {

namespace {

using Controller = KeyboardBrightnessController;

} // namespace

LevelCommands::LevelCommands(AppState& state)
    : m_state(state)
{}

bool LevelCommands::setLevel(int level)
{
    if (level < Controller::kMinLevel || level > Controller::kMaxLevel)
        return false;
    // A level asked for from outside counts as opening the program, as the panel does.
    m_state.start();
    m_state.brightnessController().setLevel(level);
    return true;
}

// A step goes on from what the backlight shows now (the keys may have changed it unannounced)
// to the next level that changes the light.
void LevelCommands::brighter()
{
    Controller& controller = m_state.brightnessController();
    controller.refreshFromDevice();
    setLevel(controller.nextDistinctLevel(controller.currentLevel(), +1));
}

void LevelCommands::dimmer()
{
    Controller& controller = m_state.brightnessController();
    controller.refreshFromDevice();
    setLevel(controller.nextDistinctLevel(controller.currentLevel(), -1));
}

void LevelCommands::toggle()
{
    const Controller& controller = m_state.brightnessController();
    setLevel(controller.isActive() ? 0 : controller.lastActiveLevel());
}

LevelCommands::Status LevelCommands::status() const
{
    const Controller& controller = m_state.brightnessController();
    const int level = controller.currentLevel();
    return {level, LevelText::level(level), LevelText::zone(level, m_state.systemNaming()),
            controller.isIdleOff(), controller.isSuspendedForSleep()};
}

QString LevelCommands::format(const Status& status)
{
    const auto yesNo = [](bool value) {
        return value ? QStringLiteral("yes") : QStringLiteral("no");
    };
    return QStringLiteral(
               "level: %1 (%2)\nzone: %3\noff for inactivity: %4\nsuspended for sleep: %5\n")
        .arg(status.level)
        .arg(status.levelText, status.zoneText, yesNo(status.isIdleOff),
             yesNo(status.isSuspendedForSleep));
}

} // namespace vespera
