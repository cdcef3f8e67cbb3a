// The simulated Mac's window while a sub-minimum level is held and while the backlight
// climbs to one, on the virtual clock.
#include "Shots.h"
#include "app/UpdateReminder.h"
#include "engine/KeyboardBrightnessController.h"
#include "engine/mac/MacMachineParts.h"
#include "platform/sim/SimApplicationWindows.h"
#include "platform/sim/SimUpdateFramework.h"
#include "platform/sim/SimUpdater.h"
#include "platform/sim/SimulatedMac.h"
#include "ui/simulator/BacklightKeyboardView.h"
#include "ui/simulator/HighPeriodHistory.h"
#include "ui/simulator/MachineKey.h"
#include "ui/simulator/SimulatedMacActions.h"
#include "ui/simulator/SimulatedMacControls.h"
#include "ui/simulator/SimulatedMacWindow.h"

#include <QCoreApplication>
#include <functional>

namespace vespera {

namespace {

constexpr qreal kRatio = 2.0;

// Builds the machine, runs `script` on it with the window open, and grabs the window.
using Script = std::function<void(sim::SimulatedMac&, KeyboardBrightnessController&,
                                  SimulatedMacActions&, SimulatedMacControls&)>;

QImage renderWindow(const Script& script)
{
    sim::SimulatedMac mac;
    MacMachineParts parts(mac.macApis(), mac.scheduler(), mac.scheduler(), mac.userDefaults());
    KeyboardBrightnessController controller(parts.platform(), parts.technique());
    UpdateReminder reminder(parts.platform(), mac.windows(), mac.appServices().applicationCenter);
    const auto updaterController =
        mac.updateFramework().makeStandardUpdaterController(true, reminder, reminder);
    SimulatedMacActions actions(mac);
    SimulatedMacWindow window(actions, controller);
    // The script runs while the window is hidden, so its keys show their final states at
    // once; the history samples all the same, as it would with the window open.
    window.history().setWatched(true);
    script(mac, controller, actions, window.controls());
    window.resize(window.sizeHint());
    window.show();
    QCoreApplication::processEvents();
    const QImage image = shots::grab(window, kRatio);
    window.hide();
    return image;
}

// The person types now and then on an attached external keyboard, with the system's
// idle-dim time at 30 s, while level 5 is held.
const shots::Registration kHold{
    "simulator-hold-level-5", [] {
        return renderWindow([](sim::SimulatedMac& mac, KeyboardBrightnessController& controller,
                               SimulatedMacActions& actions, SimulatedMacControls& controls) {
            controls.externalKeyboardKey().click();
            controls.idleDimKeys()[2]->click();
            actions.setRepeating(SimulatedMacActions::Activity::typeExternal, true);
            mac.advance(2.0);
            controller.setLevel(5);
            mac.advance(24.3);
        });
    }};

// Level 2 held, turned off, then level 8 chosen: the slow climb from darkness, caught
// part way.
const shots::Registration kClimb{
    "simulator-climb", [] {
        return renderWindow([](sim::SimulatedMac& mac, KeyboardBrightnessController& controller,
                               SimulatedMacActions&, SimulatedMacControls&) {
            controller.setLevel(2);
            mac.advance(14.0);
            controller.setLevel(0);
            mac.advance(5.0);
            controller.setLevel(8);
            mac.advance(3.2);
        });
    }};

// The keyboard alone at a row of levels, held for a while: off, sub-minimum levels, the
// system's minimum and above. Each must look different from its neighbours.
const shots::Registration kLevels{
    "simulator-keyboard-levels", [] {
        std::vector<QImage> images;
        for (int level : {0, 1, 2, 3, 5, 7, 10, 11, 16, 26}) {
            sim::SimulatedMac mac;
            MacMachineParts parts(mac.macApis(), mac.scheduler(), mac.scheduler(),
                                  mac.userDefaults());
            KeyboardBrightnessController controller(parts.platform(), parts.technique());
            SimulatedMacActions actions(mac);
            SimulatedMacWindow window(actions, controller);
            controller.setLevel(level);
            mac.advance(12.0);
            BacklightKeyboardView& view = window.keyboardView();
            view.resize(view.sizeHint());
            images.push_back(shots::grab(view, 1.0));
        }
        const QColor fill(0x0A, 0x0A, 0x0F);
        const auto half = images.begin() + static_cast<std::ptrdiff_t>(images.size() / 2);
        return shots::row({shots::column({images.begin(), half}, 8, fill),
                           shots::column({half, images.end()}, 8, fill)},
                          8, fill);
    }};

// The window at the size it opens at, after its keys switched to their longest texts:
// the external keyboard removed, the update offered, the display asleep.
const shots::Registration kLongLabels{
    "simulator-long-labels", [] {
        sim::SimulatedMac mac;
        MacMachineParts parts(mac.macApis(), mac.scheduler(), mac.scheduler(), mac.userDefaults());
        KeyboardBrightnessController controller(parts.platform(), parts.technique());
        UpdateReminder reminder(parts.platform(), mac.windows(),
                                mac.appServices().applicationCenter);
        const auto updaterController =
            mac.updateFramework().makeStandardUpdaterController(true, reminder, reminder);
        SimulatedMacActions actions(mac);
        SimulatedMacWindow window(actions, controller);
        window.show();
        QCoreApplication::processEvents();
        SimulatedMacControls& controls = window.controls();
        if (mac.hasExternalKeyboard())
            controls.externalKeyboardKey().click();
        controls.offerUpdateKey().click();
        controls.displayKey().click();
        mac.advance(1.0);
        QCoreApplication::processEvents();
        const QImage image = shots::grab(window, 1.0);
        window.hide();
        return image;
    }};

} // namespace

} // namespace vespera
