#pragma once

#include "main/Machine.h"

#include <memory>

namespace vespera {

namespace platform {
class KeyboardBacklight;
}

// The Linux machine the program runs on: its real keyboard backlight lit by raw values,
// real time, the settings file, and the desktop's own services.
class LinuxMachine final : public Machine {
    Q_OBJECT
public:
    explicit LinuxMachine(std::unique_ptr<platform::KeyboardBacklight> backlight,
                          QObject* parent = nullptr);
    ~LinuxMachine() override;

    platform::Platform platform() override;
    platform::AppServices appServices() override;
    BacklightTechnique& technique() override;
    // A real machine shows no window of its own.
    std::unique_ptr<QWidget> makeMachineWindow(AppState&) override { return nullptr; }

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace vespera
