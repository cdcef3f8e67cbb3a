#include "SimulatedMachine.h"

#include "app/AppState.h"
#include "engine/KeyboardBrightnessController.h"
#include "engine/mac/MacMachineParts.h"
#include "main/ApplicationId.h"
#include "main/DesktopSystemInfo.h"
#include "main/PersonInputRelay.h"
#include "main/SimulatedSystemInfo.h"
#include "platform/linux/XdgAutostartLoginItem.h"
#include "platform/qt/BuildBundleInfo.h"
#include "platform/qt/LinuxSystemInfo.h"
#include "platform/qt/QtClipboard.h"
#include "platform/qt/QtSavePanel.h"
#include "platform/qt/QtUrlOpener.h"
#include "platform/qt/SettingsUserDefaults.h"
#include "platform/qt/XdgEmailComposer.h"
#include "platform/sim/RealTimeDriver.h"
#include "platform/sim/SimApplicationWindows.h"
#include "platform/sim/SimBundleInfo.h"
#include "platform/sim/SimUpdateFramework.h"
#include "platform/sim/SimulatedMac.h"
#include "ui/simulator/SimulatedMacActions.h"
#include "ui/simulator/SimulatedMacWindow.h"

#include <QCoreApplication>

namespace vespera {

struct SimulatedMachine::Impl {
    platform::SettingsUserDefaults defaults{QStringLiteral("Vespera"), QStringLiteral("Vespera")};
    sim::SimulatedMac mac{defaults};
    sim::RealTimeDriver driver{mac.scheduler()};
    MacMachineParts parts{mac.macApis(), mac.scheduler(), mac.scheduler(), mac.userDefaults()};
    platform::BuildBundleInfo bundle;
    platform::LinuxSystemInfo linuxSystem;
    DesktopSystemInfo desktopSystem{mac.bundle(), linuxSystem};
    SimulatedSystemInfo system{desktopSystem, linuxSystem};
    platform::XdgAutostartLoginItem loginItem{kApplicationId, QStringLiteral("Vespera"),
                                              QCoreApplication::applicationFilePath()};
    platform::QtClipboard clipboard;
    platform::QtSavePanel savePanel;
    platform::XdgEmailComposer mail;
    platform::QtUrlOpener urlOpener;
    // What the window's controls set going goes on while there is no window.
    SimulatedMacActions actions{mac};
    // The person here is the person at the Mac, with or without its window. Made before the
    // driver starts, whose filter then runs first: an input is noted at the current time.
    PersonInputRelay relay{mac};
};

SimulatedMachine::SimulatedMachine(QObject* parent)
    : Machine(parent)
    , d(std::make_unique<Impl>())
{
    // Installing a simulated update starts this program afresh, as the real updater would.
    d->mac.updateFramework().setRelaunchHook([this] { relaunch(); });
    d->mac.setKeepsMessages(false);
    d->driver.start();
}

SimulatedMachine::~SimulatedMachine() = default;

platform::Platform SimulatedMachine::platform()
{
    return d->parts.platform();
}

BacklightTechnique& SimulatedMachine::technique()
{
    return d->parts.technique();
}

std::unique_ptr<QWidget> SimulatedMachine::makeMachineWindow(AppState& appState)
{
    auto window = std::make_unique<SimulatedMacWindow>(d->actions, appState.brightnessController());
    d->relay.setMachineWindow(window.get());
    return window;
}

platform::AppServices SimulatedMachine::appServices()
{
    // The machine's model and system version are the simulated Mac's; the rest is real.
    return {d->loginItem,     d->mac.updateFramework(),
            d->mac.windows(), d->bundle,
            d->system,        d->clipboard,
            d->savePanel,     d->mail,
            d->urlOpener,     d->mac.appServices().applicationCenter};
}

sim::SimulatedMac& SimulatedMachine::mac()
{
    return d->mac;
}

} // namespace vespera
