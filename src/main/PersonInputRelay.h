#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace vespera {

namespace sim {
class SimulatedMac;
} // namespace sim

// On the simulated Mac, the person at this desktop is the person at the Mac: a click or a
// key press in one of the program's windows (the panel's level controls, settings) is
// input the Mac's input counters see, as it would be on the Mac itself. The simulated Mac's
// own window, while there is one, stands outside the Mac and is left out: its controls make
// input of their own.
class PersonInputRelay final : public QObject {
    Q_OBJECT
public:
    // Watches every event of the application while it exists.
    explicit PersonInputRelay(sim::SimulatedMac& mac, QWidget* machineWindow = nullptr,
                              QObject* parent = nullptr);
    ~PersonInputRelay() override;

    // The simulated Mac's window now; it is forgotten when deleted.
    void setMachineWindow(QWidget* window) { m_machineWindow = window; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool isOutsideTheMac(QObject* watched) const;

    sim::SimulatedMac& m_mac;
    QPointer<QWidget> m_machineWindow;
    struct Press {
        const void* event = nullptr;
        quint64 timestamp = 0;
        bool pointer = false;
        int key = 0;
        bool operator==(const Press&) const = default;
    };
    Press m_lastPress;
};

} // namespace vespera
