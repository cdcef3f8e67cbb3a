#pragma once

#include "main/Machine.h"

#include <memory>

namespace vespera {

// The real Mac: the brightness framework, the I/O registry, the input counters, the display,
// the workspace's sleep and wake notifications, the login item and the system's facts, each
// through the macOS bridge, lit by the sub-minimum technique; Qt's own services for the
// rest. The user defaults are the application's defaults domain, the bundle identifier's.
class MacMachine final : public Machine {
    Q_OBJECT
public:
    explicit MacMachine(QObject* parent = nullptr);
    ~MacMachine() override;

    platform::Platform platform() override;
    platform::AppServices appServices() override;
    BacklightTechnique& technique() override;
    // None: the real backlight is the machine's window.
    std::unique_ptr<QWidget> makeMachineWindow(AppState& appState) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace vespera
