#pragma once

#include "main/Machine.h"

#include <memory>

namespace vespera {

namespace sim {
class SimulatedMac;
} // namespace sim

// The machine the program runs on when there is no real backlight: the simulated Mac, its
// clock running in real time, lit by the sub-minimum technique, with the desktop's own
// services where they are real here (settings file, login item, clipboard, save panel, mail,
// web pages, the build's version).
class SimulatedMachine final : public Machine {
    Q_OBJECT
public:
    explicit SimulatedMachine(QObject* parent = nullptr);
    ~SimulatedMachine() override;

    platform::Platform platform() override;
    platform::AppServices appServices() override;
    BacklightTechnique& technique() override;
    // The simulated Mac's window: what its backlight does, and the person and the machine.
    // Each call makes a new one; the person's input elsewhere is the Mac's either way.
    std::unique_ptr<QWidget> makeMachineWindow(AppState& appState) override;
    sim::SimulatedMac& mac();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace vespera
