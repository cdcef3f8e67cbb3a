/*
 * Builds the services the program uses on a Mac. The system-facing pieces are joined in `parts`,
 * which then supplies both the engine's platform and the backlight technique, while the
 * application's services are handed out directly. Everything belongs to one Impl and lasts as long
 * as the machine.
 */
#include "MacMachine.h"

#include "engine/mac/MacMachineParts.h"
#include "platform/NoUpdateFramework.h"
#include "platform/mac/MacBundleInfo.h"
#include "platform/mac/MacDisplay.h"
#include "platform/mac/MacDynamicLoader.h"
#include "platform/mac/MacIORegistry.h"
#include "platform/mac/MacInputEventSource.h"
#include "platform/mac/MacLoginItem.h"
#include "platform/mac/MacMailComposer.h"
#include "platform/mac/MacNotificationCenter.h"
#include "platform/mac/MacSystemInfo.h"
#include "platform/qt/QtApplicationWindows.h"
#include "platform/qt/QtClipboard.h"
#include "platform/qt/QtSavePanel.h"
#include "platform/qt/QtScheduler.h"
#include "platform/qt/QtUrlOpener.h"
#include "platform/qt/SettingsUserDefaults.h"
#include "platform/qt/SteadyClock.h"

namespace vespera {

namespace {

using Center = platform::mac::MacNotificationCenter;

// QSettings names the macOS defaults domain by the organisation reversed, then the
// application: "app.vespera.Vespera", the bundle identifier.
const QString kDefaultsOrganization = QStringLiteral("vespera.app");
// Together with the organisation this decides where settings are stored, so changing either would
// make the program lose sight of those already saved.
const QString kDefaultsApplication = QStringLiteral("Vespera");

} // namespace

// Members are built from top to bottom, so what `parts` takes, from the clock to the application
// center's neighbour `workspaceCenter`, must stay above it. Being destroyed in reverse, `parts`
// also goes before them.
struct MacMachine::Impl {
    platform::SteadyClock clock;
    platform::QtScheduler scheduler;
    platform::SettingsUserDefaults defaults{kDefaultsOrganization, kDefaultsApplication};
    platform::mac::MacDynamicLoader loader;
    platform::mac::MacIORegistry registry;
    platform::mac::MacDisplay display;
    platform::mac::MacInputEventSource input;
    // The two centers are not interchangeable: this one goes into `parts`, the default one to the
    // application's services.
    Center workspaceCenter{Center::Which::Workspace};
    Center applicationCenter{Center::Which::Default};
    MacMachineParts parts{
        {loader, registry, display, input, workspaceCenter}, clock, scheduler, defaults};

    platform::mac::MacLoginItem loginItem;
    platform::NoUpdateFramework updateFramework{
        QStringLiteral("this build of the application bundle carries no update framework")};
    platform::QtApplicationWindows windows;
    platform::mac::MacBundleInfo bundle;
    platform::mac::MacSystemInfo system;
    platform::QtClipboard clipboard;
    platform::QtSavePanel savePanel;
    platform::mac::MacMailComposer mail;
    platform::QtUrlOpener urlOpener;
};

MacMachine::MacMachine(QObject* parent)
    : Machine(parent)
    , d(std::make_unique<Impl>())
{}

MacMachine::~MacMachine() = default;

platform::Platform MacMachine::platform()
{
    return d->parts.platform();
}

BacklightTechnique& MacMachine::technique()
{
    return d->parts.technique();
}

std::unique_ptr<QWidget> MacMachine::makeMachineWindow(AppState&)
{
    // Null stands for no window, as in LinuxMachine, so a caller has to test the result before
    // using it.
    return nullptr;
}

platform::AppServices MacMachine::appServices()
{
    // Matched by position with the fields of AppServices, in the same order as in LinuxMachine; a
    // field added there needs its value in both.
    return {d->loginItem, d->updateFramework, d->windows, d->bundle,    d->system,
            d->clipboard, d->savePanel,       d->mail,    d->urlOpener, d->applicationCenter};
}

} // namespace vespera
