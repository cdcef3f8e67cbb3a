#pragma once

#include "app/AppState.h"
#include "app/UpdateReminder.h"
#include "common/SimAppServices.h"
#include "engine/IdleOffMonitor.h"
#include "engine/KeyboardBrightnessController.h"
#include "platform/AppServices.h"
#include "platform/NoUpdateFramework.h"
#include "platform/UpdateFramework.h"
#include "platform/sim/SimUpdater.h"
#include "platform/sim/SimulatedMac.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QEnterEvent>
#include <QVariantAnimation>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace vespera::test {

// The application core on a simulated Mac as the settings window finds it: the menu-bar
// panel has appeared, so the application state has started. Login-item calls run at once
// on the calling thread. The updater is made on request; the window may have none.
struct SettingsRig : SimAppServices {
    std::unique_ptr<AppState> appState;
    std::unique_ptr<UpdateReminder> reminder;
    std::unique_ptr<platform::UpdaterController> updaterController;
    platform::NoUpdateFramework noUpdateFramework{
        QStringLiteral("updates come with the system's packages")};

    AppState& start() { return start(services()); }
    AppState& start(const platform::AppServices& appServices)
    {
        appState = std::make_unique<AppState>(platform(), technique(), appServices);
        mac.scheduler().runPending();
        appState->start();
        appState->loginItemWorker().drain();
        return *appState;
    }

    // The same services on a machine that has no update framework at all.
    platform::AppServices servicesWithoutUpdateFramework()
    {
        const platform::AppServices s = services();
        return {s.loginItem, noUpdateFramework, s.windows, s.bundle,    s.system,
                s.clipboard, s.savePanel,       s.mail,    s.urlOpener, s.applicationCenter};
    }

    sim::SimUpdater& makeUpdater()
    {
        reminder =
            std::make_unique<UpdateReminder>(platform(), windows, services().applicationCenter);
        updaterController =
            updateFramework.makeStandardUpdaterController(true, *reminder, *reminder);
        return *updateFramework.updater();
    }

    KeyboardBrightnessController& controller() { return appState->brightnessController(); }
    IdleOffMonitor& monitor() { return *controller().idleMonitor(); }

    // The check the idle-off monitor has planned while the backlight is lit: its deadline,
    // or none.
    std::optional<double> plannedCheck()
    {
        std::optional<double> found;
        for (const auto& timer : mac.scheduler().pendingTimers()) {
            if (!timer.interval && timer.leeway == IdleOffMonitor::kCheckLeeway)
                found = timer.deadline;
        }
        return found;
    }
};

inline void hover(QWidget& widget)
{
    const QPointF at = QRectF(widget.rect()).center();
    QEnterEvent enter(at, widget.mapToGlobal(at), widget.mapToGlobal(at));
    QApplication::sendEvent(&widget, &enter);
}

inline void finishAllAnimations(QWidget& widget)
{
    for (QVariantAnimation* animation : widget.findChildren<QVariantAnimation*>()) {
        if (animation->state() == QAbstractAnimation::Running)
            animation->setCurrentTime(animation->totalDuration());
    }
}

} // namespace vespera::test
