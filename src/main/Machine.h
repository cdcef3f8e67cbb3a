#pragma once

#include "platform/AppServices.h"
#include "platform/Platform.h"

#include <QObject>
#include <QWidget>
#include <functional>
#include <memory>

namespace vespera {

class AppState;
class BacklightTechnique;

// A machine the program can run on: what the engine and the application need of it, and
// how its backlight is lit. It outlives the application built over it.
class Machine : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual platform::Platform platform() = 0;
    virtual platform::AppServices appServices() = 0;
    virtual BacklightTechnique& technique() = 0;
    // A window of the machine's own beside the program's (the simulated Mac shows itself
    // there), made afresh at each call, as it is deleted when closed; none on a real
    // machine.
    virtual std::unique_ptr<QWidget> makeMachineWindow(AppState& appState) = 0;

    // What the machine's update framework runs to relaunch the program after an update.
    void setRelaunchHandler(std::function<void()> handler) { m_relaunch = std::move(handler); }

protected:
    void relaunch() const
    {
        if (m_relaunch)
            m_relaunch();
    }

private:
    std::function<void()> m_relaunch;
};

} // namespace vespera
