// The settings window in its main states, on the simulated Mac.
#include "Shots.h"
#include "app/AppState.h"
#include "app/UpdateReminder.h"
#include "engine/KeyboardBrightnessController.h"
#include "engine/mac/MacMachineParts.h"
#include "platform/AppServices.h"
#include "platform/DefaultsKeys.h"
#include "platform/UpdateFramework.h"
#include "platform/sim/SimApplicationWindows.h"
#include "platform/sim/SimLoginItem.h"
#include "platform/sim/SimUpdateFramework.h"
#include "platform/sim/SimUpdater.h"
#include "platform/sim/SimulatedMac.h"
#include "ui/settings/ActionKey.h"
#include "ui/settings/ActionKeys.h"
#include "ui/settings/InactivityPanel.h"
#include "ui/settings/KeycapToggle.h"
#include "ui/settings/PreferenceKeys.h"
#include "ui/settings/SettingsView.h"
#include "ui/settings/SettingsWindow.h"
#include "ui/settings/SwitchRow.h"
#include "ui/settings/TimeKey.h"
#include "ui/settings/WindowCloseButton.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QPalette>
#include <QVariantAnimation>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vespera {

namespace {

constexpr qreal kRatio = 2.0;

// The rows in states() fill these fields by position, and five of the six flags stand side by
// side, so swapping two of them still compiles and silently draws another state.
struct WindowState {
    const char* name;
    // A stored 0.0 is a value like any other and is written to the defaults, as in the "never"
    // row; only nullopt leaves the key unset.
    std::optional<double> storedTimeout; // none: follow macOS
    double systemTimeout;
    bool keystrokesOnly;
    bool ignoreExternal;
    bool launchAtLogin;
    // Also decides where automaticUpdates goes: to the updater if there is one, otherwise straight
    // into the defaults.
    bool withUpdater;
    bool automaticUpdates;
    bool lightSystem;
    // What the pointer does once the window is up.
    std::function<void(SettingsWindow&)> interact;
};

// Sends the enter event directly, without moving a pointer. No leave event follows, so the widget
// stays hovered and several widgets can be hovered at once.
void hover(QWidget& widget)
{
    const QPointF at = QRectF(widget.rect()).center();
    QEnterEvent enter(at, widget.mapToGlobal(at), widget.mapToGlobal(at));
    QApplication::sendEvent(&widget, &enter);
}

// Leaves the button down, so a grab taken afterwards shows the control held.
void press(QWidget& widget)
{
    const QPointF at = QRectF(widget.rect()).center();
    QMouseEvent down(QEvent::MouseButtonPress, at, widget.mapToGlobal(at), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &down);
}

void click(QWidget& widget)
{
    press(widget);
    const QPointF at = QRectF(widget.rect()).center();
    // The last button argument is the set still held after the event, hence NoButton here and
    // LeftButton in the press. The release lies at the centre, inside the widget, so it completes
    // the click.
    QMouseEvent up(QEvent::MouseButtonRelease, at, widget.mapToGlobal(at), Qt::LeftButton,
                   Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &up);
}

// Jumps to the end values instead of waiting in real time, so the picture does not depend on how
// fast the machine runs. Only animations that are QObject descendants of the widget are found.
void finishAnimations(QWidget& widget)
{
    for (QVariantAnimation* animation : widget.findChildren<QVariantAnimation*>()) {
        // Animations that are not running are left alone, since setting their time would move
        // their value to the end.
        if (animation->state() == QAbstractAnimation::Running)
            animation->setCurrentTime(animation->totalDuration());
    }
}

// Focus as the keyboard gives it: the window active, the control reached by Tab.
void focusByKeyboard(SettingsWindow& w, QWidget& control)
{
    w.activateWindow();
    // Activation may arrive through the event loop, so this waits for it, but for at most 100
    // rounds of up to 10 ms, about a second. If the window is still inactive then, the code goes
    // on and Qt gives the control focus once the window becomes active.
    for (int i = 0; i < 100 && !w.isActiveWindow(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    control.setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
}

QPalette lightSystemPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0xEC, 0xEC, 0xEC));
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    return palette;
}

// Order matters here: preferences and system values are set first, then AppState is built and
// started, then the updater and the window. The pointer script runs on the shown window, and its
// animations are finished before the grab.
QImage renderWindow(const WindowState& state, qreal ratio)
{
    const QPalette previous = QApplication::palette();
    // Only the light-system scene changes the application-wide palette; the same condition guards
    // putting it back below, so later scenes are unaffected.
    if (state.lightSystem) {
        QApplication::setPalette(lightSystemPalette());
        QCoreApplication::processEvents();
    }

    sim::SimulatedMac mac;

    MacMachineParts parts(mac.macApis(), mac.scheduler(), mac.scheduler(), mac.userDefaults());
    const platform::AppServices services = mac.appServices();
    sim::SimApplicationWindows& windows = mac.windows();
    sim::SimUpdateFramework& updateFramework = mac.updateFramework();
    sim::SimLoginItem& loginItem = mac.loginItem();

    auto& defaults = mac.defaults();
    if (state.storedTimeout)
        defaults.set(keys::kIdleOffTimeout, *state.storedTimeout);
    // Both flags are written even when false, so a picture does not depend on the application's
    // own default for them.
    defaults.set(keys::kWakeOnlyForKeystrokes, state.keystrokesOnly);
    defaults.set(keys::kIgnoreExternalKeyboards, state.ignoreExternal);
    if (!state.withUpdater)
        defaults.set(platform::kAutomaticInstallationDefaultsKey, state.automaticUpdates);
    loginItem.setStatus(state.launchAtLogin ? platform::LoginItemStatus::Enabled
                                            : platform::LoginItemStatus::NotRegistered);
    mac.setIdleDimTime(state.systemTimeout);

    AppState appState(parts.platform(), parts.technique(), services);
    // Runs work already due on the simulated scheduler before the state is started.
    mac.scheduler().runPending();
    appState.start();
    appState.brightnessController().setLevel(20);
    UpdateReminder reminder(parts.platform(), windows, mac.appServices().applicationCenter);
    // Declared before the window so that it is destroyed after it: the window is given a plain
    // pointer into this controller. Without an updater the pointer stays null, which is how the
    // window is told there is none.
    std::unique_ptr<platform::UpdaterController> controller;
    platform::Updater* updater = nullptr;
    if (state.withUpdater) {
        controller = updateFramework.makeStandardUpdaterController(true, reminder, reminder);
        updater = &controller->updater();
        updater->setAutomaticallyDownloadsUpdates(state.automaticUpdates);
    }

    const std::unique_ptr<SettingsWindow> window = SettingsWindow::create(appState, updater);
    window->show();
    QCoreApplication::processEvents();
    // Events were processed after show(), so the layout is in place and the centres used by
    // hover() and press() are the final ones.
    if (state.interact)
        state.interact(*window);
    // Must follow the script, since hovering and pressing can start animations; the events
    // processed next let the widgets settle in their end state.
    finishAnimations(*window);
    QCoreApplication::processEvents();

    const QImage image = shots::grab(*window, ratio);
    window->hide();
    if (state.lightSystem) {
        QApplication::setPalette(previous);
        QCoreApplication::processEvents();
    }
    return image;
}

InactivityPanel& panel(SettingsWindow& w)
{
    return w.view().inactivityPanel();
}

// The scenes keep references to these elements, so the list has to live until the program ends and
// must not change; a constant function-local static gives both.
const std::vector<WindowState>& states()
{
    // Read by position, "fixed-timeout" stores 30 against a system time of 10, has both keyboard
    // flags on, does not launch at login, and has an updater with automatic updates on.
    static const std::vector<WindowState> all = {
        {"system", std::nullopt, 10, true, false, true, true, false, false, {}},
        {"fixed-timeout", 30.0, 10, true, true, false, true, true, false, {}},
        {"never", 0.0, 10, true, false, true, false, false, false, {}},
        {"macos-never", std::nullopt, 0, false, false, false, true, false, false, {}},
        {"hover-lit", 60.0, 10, true, true, true, true, true, false,
         [](SettingsWindow& w) {
             // Six controls are hovered together, which a single real pointer could not do, so one
             // picture covers them all.
             hover(w.view().actionKeys().key(ActionKeys::Key::WhatsNew));
             hover(*panel(w).timeKeys()[3]);
             hover(*panel(w).timeKeys()[4]);
             hover(w.view().preferenceKeys().automaticUpdatesKey());
             hover(panel(w).keystrokesOnlyRow());
             hover(w.closeButton());
         }},
        {"pressed", std::nullopt, 10, false, false, false, true, false, false,
         [](SettingsWindow& w) {
             // Entered first and then pressed, as a real pointer would do it, and never released.
             hover(*panel(w).timeKeys()[2]);
             press(*panel(w).timeKeys()[2]);
             hover(w.view().actionKeys().key(ActionKeys::Key::Support));
             press(w.view().actionKeys().key(ActionKeys::Key::Support));
         }},
        {"copied", std::nullopt, 10, false, false, true, true, false, false,
         [](SettingsWindow& w) {
             ActionKey& diagnostics = w.view().actionKeys().key(ActionKeys::Key::Diagnostics);
             hover(diagnostics);
             // A full press and release, unlike in "pressed", so the key's action runs and the
             // picture shows the result.
             click(diagnostics);
         }},
        {"light-system", std::nullopt, 60, true, false, true, true, true, true, {}},
        // The focus ring on each kind of keycap control, unlit and lit.
        {"focus-toggle", 30.0, 10, true, false, true, true, false, false,
         [](SettingsWindow& w) {
             focusByKeyboard(w, w.view().preferenceKeys().launchAtLoginKey());
         }},
        {"focus-time-lit", 30.0, 10, true, false, true, true, false, false,
         [](SettingsWindow& w) { focusByKeyboard(w, *panel(w).timeKeys()[3]); }},
        {"focus-time", 30.0, 10, true, false, true, true, false, false,
         [](SettingsWindow& w) { focusByKeyboard(w, *panel(w).timeKeys()[4]); }},
        {"focus-switch", 30.0, 10, true, false, true, true, false, false,
         [](SettingsWindow& w) { focusByKeyboard(w, panel(w).ignoreExternalKeyboardsRow()); }},
        {"focus-action", 30.0, 10, true, false, true, true, false, false,
         [](SettingsWindow& w) {
             focusByKeyboard(w, w.view().actionKeys().key(ActionKeys::Key::WhatsNew));
         }},
    };
    return all;
}

const std::vector<shots::Registration> kScenes = [] {
    std::vector<shots::Registration> scenes;
    for (const WindowState& state : states()) {
        // Each state gives two scenes, such as "settings-never" and "settings-never@2x". The name
        // filter in main looks for substrings, so "settings-never" selects both, and "never" also
        // selects the "settings-macos-never" pair.
        scenes.emplace_back(QStringLiteral("settings-%1").arg(QLatin1String(state.name)),
                            [&state] { return renderWindow(state, 1.0); });
        scenes.emplace_back(QStringLiteral("settings-%1@2x").arg(QLatin1String(state.name)),
                            [&state] { return renderWindow(state, kRatio); });
    }
    return scenes;
}();

} // namespace

} // namespace vespera
