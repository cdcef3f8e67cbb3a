#pragma once

#include "platform/NotificationCenter.h"
#include "platform/PowerEvents.h"

#include <QMetaMethod>
#include <array>

namespace vespera {

namespace platform {
class Display;
}

// The Mac's sleep and wake: the workspace's four notifications, each observed only while
// something listens to its signal (listeners disconnect explicitly), and the main display's sleep
// state. Sleep is not delayed: the notifications are delivered synchronously and the backlight goes
// dark within them.
class MacPowerEvents final : public platform::PowerEvents {
    Q_OBJECT

public:
    MacPowerEvents(platform::NotificationCenter& workspaceCenter, platform::Display& display,
                   QObject* parent = nullptr);
    ~MacPowerEvents() override;

    void setSleepDelayWanted(bool) override {}
    platform::SleepReadiness delaySleep() override { return {}; }
    bool isDisplayAsleep() const override;
    bool reportsDisplaySleep() const override { return true; }
    QString describeSources() const override;

protected:
    void connectNotify(const QMetaMethod& signal) override;
    void disconnectNotify(const QMetaMethod& signal) override;

private:
    struct Source {
        QMetaMethod signal;
        QString notification;
        void (MacPowerEvents::*emitter)();
        platform::NotificationCenter::Token token = 0;
        int listeners = 0;
    };

    void updateObservation(Source& source);
    void emitSystemWillSleep() { emit systemWillSleep(); }
    void emitSystemDidWake() { emit systemDidWake(); }
    void emitDisplayDidSleep() { emit displayDidSleep(); }
    void emitDisplayDidWake() { emit displayDidWake(); }

    platform::NotificationCenter& m_center;
    platform::Display& m_display;
    std::array<Source, 4> m_sources;
};

} // namespace vespera
