#include "SplashAppDelegate.h"

#include "app/AppState.h"
#include "platform/AppServices.h"
#include "platform/Platform.h"
#include "platform/Settings.h"
#include "ui/onboarding/SplashWindow.h"
#include "ui/settings/SettingsWindow.h"

#include <QApplication>
#include <QWidget>

namespace vespera {

struct SplashAppDelegate::Impl {
    platform::Platform platform;
    platform::AppServices services;
    std::unique_ptr<SplashWindow> splashWindow;
    std::unique_ptr<SettingsWindow> settingsWindow;
};

SplashAppDelegate::SplashAppDelegate(const platform::Platform& platform,
                                     const platform::AppServices& services, QObject* parent)
    : QObject(parent)
    , d(std::make_unique<Impl>(Impl{platform, services, nullptr, nullptr}))
{}

SplashAppDelegate::~SplashAppDelegate() = default;

void SplashAppDelegate::applicationDidFinishLaunching()
{
    // Automatic termination is a macOS notion; a Qt program only ends when told to.
    if (!d->platform.settings.hasCompletedOnboarding())
        showSplash();
}

namespace {

// Deletes a window once control is back in the event loop: the request to release it may
// come from inside one of its own handlers.
template <typename Window> void release(std::unique_ptr<Window>& window)
{
    if (window) {
        window->hide();
        window.release()->deleteLater();
    }
}

} // namespace

void SplashAppDelegate::showSplash()
{
    release(d->splashWindow);
    d->splashWindow = std::make_unique<SplashWindow>(
        d->platform, d->services, [this] { dismissSplash(); }, nullptr, m_loginItemWorker);
    connect(d->splashWindow.get(), &SplashWindow::finished, this, [this] {
        release(d->splashWindow);
        // Here a Mac switches to having no Dock icon; a Linux desktop has no such switch.
    });
    d->splashWindow->present();
}

void SplashAppDelegate::dismissSplash()
{
    if (d->splashWindow)
        d->splashWindow->dismiss();
}

void SplashAppDelegate::showSettings(platform::Updater* updater)
{
    // An open popup (the menu-bar panel) holds the keyboard and the pointer: it goes, so
    // the settings window gets them, as a menu-bar window closes when another one comes up.
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    if (d->settingsWindow && d->settingsWindow->isVisible()) {
        d->settingsWindow->raise();
        d->settingsWindow->activateWindow();
        return;
    }
    if (!m_appState)
        return;
    release(d->settingsWindow);
    d->settingsWindow = SettingsWindow::create(*m_appState, updater);
    connect(d->settingsWindow.get(), &SettingsWindow::closeRequested, this,
            [this] { windowShouldClose(); });
    d->settingsWindow->show();
    d->settingsWindow->raise();
    d->settingsWindow->activateWindow();
}

bool SplashAppDelegate::windowShouldClose()
{
    release(d->settingsWindow);
    return false;
}

SplashWindow* SplashAppDelegate::splashWindow() const
{
    return d->splashWindow.get();
}

SettingsWindow* SplashAppDelegate::settingsWindow() const
{
    return d->settingsWindow.get();
}

} // namespace vespera
