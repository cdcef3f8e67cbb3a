/*
 * Decides at launch whether the splash is wanted and tears the settings window down when it is
 * asked to close. The collaborators and both window slots live in one Impl, and the getters lend
 * plain pointers, null while no window exists.
 */
#include "SplashAppDelegate.h"

#include "app/AppState.h"
#include "engine/DefaultsKeys.h"
#include "platform/AppServices.h"
#include "platform/Platform.h"
#include "platform/UserDefaults.h"

#include <QWidget>

namespace vespera {

struct SplashAppDelegate::Impl {
    platform::Platform platform;
    platform::AppServices services;
    std::unique_ptr<QWidget> splashWindow;
    std::unique_ptr<QWidget> settingsWindow;
};

SplashAppDelegate::SplashAppDelegate(const platform::Platform& platform,
                                     const platform::AppServices& services, QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Impl>(Impl{platform, services, nullptr, nullptr}))
{
}

// Defined here, where Impl is complete, because destroying it needs the full type.
SplashAppDelegate::~SplashAppDelegate() = default;

void SplashAppDelegate::applicationDidFinishLaunching()
{
    // Automatic termination is a macOS notion; a Qt program only ends when told to.
    if (!d->platform.defaults.boolForKey(keys::hasCompletedOnboarding))
        showSplash();
}

void SplashAppDelegate::showSplash() {}

void SplashAppDelegate::dismissSplash() {}

void SplashAppDelegate::showSettings(platform::Updater* /*updater*/) {}

// Hides and destroys the settings window, then answers false in every case, as nothing is left for
// the caller to close.
bool SplashAppDelegate::windowShouldClose()
{
    if (d->settingsWindow)
        d->settingsWindow->hide();
    d->settingsWindow.reset();
    return false;
}

QWidget* SplashAppDelegate::splashWindow() const
{
    return d->splashWindow.get();
}

QWidget* SplashAppDelegate::settingsWindow() const
{
    return d->settingsWindow.get();
}

} // namespace vespera
