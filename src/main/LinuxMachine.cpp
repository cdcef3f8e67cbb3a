#include "LinuxMachine.h"

#include "engine/RawLevelTechnique.h"
#include "main/ApplicationId.h"
#include "platform/KeyboardBacklight.h"
#include "platform/NoUpdateFramework.h"
#include "platform/Settings.h"
#include "platform/linux/LinuxSessionEvents.h"
#include "platform/linux/XdgAutostartLoginItem.h"
#include "platform/qt/BuildBundleInfo.h"
#include "platform/qt/LinuxSystemInfo.h"
#include "platform/qt/QtApplicationNotifications.h"
#include "platform/qt/QtApplicationWindows.h"
#include "platform/qt/QtClipboard.h"
#include "platform/qt/QtSavePanel.h"
#include "platform/qt/QtScheduler.h"
#include "platform/qt/QtUrlOpener.h"
#include "platform/qt/SettingsUserDefaults.h"
#include "platform/qt/SteadyClock.h"
#include "platform/qt/XdgEmailComposer.h"

#include <QCoreApplication>

namespace vespera {

// The order of the members matters: they are built from top to bottom and destroyed in reverse.
// `settings` needs `defaults`, and `technique` needs `scheduler` and `backlight`, so each stands
// below what it uses.
struct LinuxMachine::Impl {
    // The light must not be null, because it is dereferenced for the technique. That reads the
    // member, as the parameter is already empty by then.
    explicit Impl(std::unique_ptr<platform::KeyboardBacklight> light)
        : backlight(std::move(light))
        , technique(*backlight, scheduler)
    {}

    platform::SettingsUserDefaults defaults{QStringLiteral("Vespera"), QStringLiteral("Vespera")};
    platform::Settings settings{defaults};
    platform::SteadyClock clock;
    platform::QtScheduler scheduler;
    std::unique_ptr<platform::KeyboardBacklight> backlight;
    RawLevelTechnique technique;
    // Found once at start: logind, the desktop's screen saver, the X server or idle monitor.
    platform::LinuxSessionEvents session;
    platform::NoUpdateFramework updates{
        QStringLiteral("updates of this program come with the system's packages")};
    platform::QtApplicationWindows windows;
    platform::QtApplicationNotifications applicationCenter;
    platform::BuildBundleInfo bundle;
    platform::LinuxSystemInfo system;
    // applicationFilePath() needs the application object, so that has to exist before a
    // LinuxMachine is made.
    platform::XdgAutostartLoginItem loginItem{kApplicationId, QStringLiteral("Vespera"),
                                              QCoreApplication::applicationFilePath()};
    platform::QtClipboard clipboard;
    platform::QtSavePanel savePanel;
    platform::XdgEmailComposer mail;
    platform::QtUrlOpener urlOpener;
};

LinuxMachine::LinuxMachine(std::unique_ptr<platform::KeyboardBacklight> backlight, QObject* parent)
    : Machine(parent)
    , d(std::make_unique<Impl>(std::move(backlight)))
{}

LinuxMachine::~LinuxMachine() = default;

platform::Platform LinuxMachine::platform()
{
    // The values are matched by position, so their order must follow the fields of Platform. Power
    // events and idle input both come from the one session object.
    return {d->clock,
            d->scheduler,
            d->defaults,
            d->settings,
            d->session.powerEvents(),
            d->session.idleInput()};
}

platform::AppServices LinuxMachine::appServices()
{
    return {d->loginItem, d->updates,   d->windows, d->bundle,    d->system,
            d->clipboard, d->savePanel, d->mail,    d->urlOpener, d->applicationCenter};
}

BacklightTechnique& LinuxMachine::technique()
{
    return d->technique;
}

} // namespace vespera
