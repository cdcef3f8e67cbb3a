#pragma once

namespace vespera {

class AppState;

namespace platform {
class Updater;
}

// What the menu-bar panel asks of the application delegate.
class MenuBarContentDelegate {
public:
    virtual ~MenuBarContentDelegate() = default;

    // The panel hands over the application state each time it appears; the settings window
    // needs it.
    virtual void setAppState(AppState* appState) = 0;
    // Opens the settings window, or brings it forward. The updater may be absent.
    virtual void showSettings(platform::Updater* updater) = 0;
};

} // namespace vespera
