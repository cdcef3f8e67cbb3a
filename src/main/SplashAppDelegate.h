#pragma once

#include "app/AppState.h"
#include "ui/panel/MenuBarContentDelegate.h"

#include <QObject>
#include <QPointer>
#include <memory>

namespace vespera {

class LoginItemWorker;
class SettingsWindow;
class SplashWindow;

namespace platform {
struct AppServices;
struct Platform;
class Updater;
} // namespace platform

// The application delegate: finishes launching, and owns the onboarding and settings
// windows while they exist.
class SplashAppDelegate final : public QObject, public MenuBarContentDelegate {
    Q_OBJECT
public:
    SplashAppDelegate(const platform::Platform& platform, const platform::AppServices& services,
                      QObject* parent = nullptr);
    ~SplashAppDelegate() override;

    // The onboarding's launch-at-login switch hands its choices to this worker.
    void setLoginItemWorker(LoginItemWorker* worker) { m_loginItemWorker = worker; }
    void applicationDidFinishLaunching();

    void setAppState(AppState* appState) override { m_appState = appState; }
    AppState* appState() const { return m_appState; }
    void showSettings(platform::Updater* updater) override;
    // The settings window's close button: hide and release it; the window itself stays put.
    bool windowShouldClose();
    void dismissSplash();

    SplashWindow* splashWindow() const;
    SettingsWindow* settingsWindow() const;

private:
    void showSplash();

    struct Impl;
    std::unique_ptr<Impl> d;
    QPointer<AppState> m_appState;
    LoginItemWorker* m_loginItemWorker = nullptr;
};

} // namespace vespera
