#pragma once

#include <QObject>
#include <QString>
#include <memory>

namespace vespera::platform {

// Keeps the system from sleeping while any copy lives, where the platform allows a delay
// (a logind delay inhibitor); an empty one holds nothing. Sleep never waits long: the
// system's own limit applies.
class SleepReadiness {
public:
    SleepReadiness() = default;
    explicit SleepReadiness(std::shared_ptr<void> hold)
        : m_hold(std::move(hold))
    {}
    void release() { m_hold.reset(); }
    bool isHolding() const { return m_hold != nullptr; }

private:
    std::shared_ptr<void> m_hold;
};

// System and display sleep of the machine. Signals arrive on the main thread.
class PowerEvents : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // While wanted, the machine keeps a way to delay sleep ready (taken while a level is lit).
    virtual void setSleepDelayWanted(bool wanted) = 0;
    // Called from a systemWillSleep handler: sleep waits until the returned token is released
    // or destroyed. Outside such a handler, or where sleep cannot be delayed, it holds nothing.
    virtual SleepReadiness delaySleep() = 0;

    virtual bool isDisplayAsleep() const = 0;
    // False where nothing tells this program about display sleep.
    virtual bool reportsDisplaySleep() const = 0;
    // One line for the diagnostics report: which sources are in use.
    virtual QString describeSources() const = 0;

signals:
    void systemWillSleep();
    void systemDidWake();
    void displayDidSleep();
    void displayDidWake();
};

} // namespace vespera::platform
