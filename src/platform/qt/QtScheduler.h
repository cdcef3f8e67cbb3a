#pragma once

#include "platform/Scheduler.h"

#include <QObject>

namespace vespera::platform {

// Timers on the Qt event loop of the thread that created the scheduler (the main thread).
// Leeways of a few milliseconds get precise timers; the rest coarse ones. Destroying the
// scheduler cancels every timer and delayed call it still holds; handles stay safe to use.
class QtScheduler final : public QObject, public Scheduler {
    Q_OBJECT
public:
    static constexpr double kPreciseLeewayLimit = 0.005;

    explicit QtScheduler(QObject* parent = nullptr);

    [[nodiscard]] TimerHandle schedule(const TimerSpec& timer, std::function<void()> fn) override;
    void post(std::function<void()> fn) override;
    void postAfter(double delay, std::function<void()> fn) override;
    using Scheduler::post;
    using Scheduler::postAfter;
};

} // namespace vespera::platform
