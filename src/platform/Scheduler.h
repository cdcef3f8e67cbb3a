#pragma once

#include "TimerHandle.h"

#include <QPointer>
#include <functional>
#include <optional>

class QObject;

namespace vespera::platform {

struct TimerSpec {
    double after = 0;               // seconds to the first firing
    std::optional<double> interval; // repeat period; none for a one-shot
    double leeway = 0;              // how late the platform may fire it, in seconds
};

// Every timer and every hop onto the main thread goes through here, so tests can run on
// a virtual clock. Callbacks always run on the main thread.
class Scheduler {
public:
    virtual ~Scheduler() = default;

    [[nodiscard]] virtual TimerHandle schedule(const TimerSpec& timer,
                                               std::function<void()> fn) = 0;
    // Queues fn onto the main thread. Safe to call from any thread.
    virtual void post(std::function<void()> fn) = 0;
    // Fire-and-forget delayed work on the main thread (dispatch_after's role).
    virtual void postAfter(double delay, std::function<void()> fn) = 0;

    [[nodiscard]] TimerHandle singleShot(double after, double leeway, std::function<void()> fn)
    {
        return schedule({after, std::nullopt, leeway}, std::move(fn));
    }
    [[nodiscard]] TimerHandle repeating(double after, double interval, double leeway,
                                        std::function<void()> fn)
    {
        return schedule({after, interval, leeway}, std::move(fn));
    }

    // Work that does nothing once `guard` is gone: the weak hold of the owner.
    void post(const QObject* guard, std::function<void()> fn)
    {
        post([g = QPointer<const QObject>(guard), fn = std::move(fn)] {
            if (g)
                fn();
        });
    }
    void postAfter(double delay, const QObject* guard, std::function<void()> fn)
    {
        postAfter(delay, [g = QPointer<const QObject>(guard), fn = std::move(fn)] {
            if (g)
                fn();
        });
    }
};

} // namespace vespera::platform
