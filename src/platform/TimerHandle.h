#pragma once

#include <memory>

namespace vespera::platform {

// Owns one scheduled timer and cancels it when destroyed, reset or overwritten, so a
// callback never outlives the object that keeps the handle.
class TimerHandle {
public:
    class Token {
    public:
        virtual ~Token() = default;
        virtual void cancel() = 0;
        virtual bool isActive() const = 0;
    };

    TimerHandle() = default;
    explicit TimerHandle(std::shared_ptr<Token> token);
    TimerHandle(TimerHandle&& other) noexcept;
    TimerHandle& operator=(TimerHandle&& other) noexcept;
    TimerHandle(const TimerHandle&) = delete;
    TimerHandle& operator=(const TimerHandle&) = delete;
    ~TimerHandle();

    // Stops the timer (idempotent) and leaves the handle empty.
    void cancel();
    // True while the timer can still fire: scheduled, not cancelled, not a finished one-shot.
    bool isActive() const;
    explicit operator bool() const { return isActive(); }

private:
    std::shared_ptr<Token> m_token;
};

} // namespace vespera::platform
