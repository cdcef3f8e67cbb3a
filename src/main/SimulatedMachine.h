#pragma once

#include "platform/AppServices.h"
#include "platform/Platform.h"

#include <QObject>
#include <memory>

namespace vespera {

namespace sim {
class SimulatedMac;
class SimUpdater;
} // namespace sim

// The machine the program runs on when there is no real backlight: the simulated Mac, its
// clock running in real time, with the desktop's own services where they are real here
// (settings file, login item, clipboard, save panel, mail, web pages, the build's version).
class SimulatedMachine final : public QObject {
    Q_OBJECT
public:
    explicit SimulatedMachine(QObject* parent = nullptr);
    ~SimulatedMachine() override;

    platform::Platform platform();
    platform::AppServices appServices();
    sim::SimulatedMac& mac();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace vespera
