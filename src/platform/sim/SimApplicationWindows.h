#pragma once

#include "platform/ApplicationWindows.h"

#include <functional>
#include <optional>
#include <vector>

namespace vespera::sim {

// The application's windows as data, with a record of what the program did to them.
class SimApplicationWindows final : public platform::ApplicationWindows {
public:
    struct Call {
        enum Kind { SetLevel, OrderFrontRegardless, MakeKeyAndOrderFront, Activate };
        Kind kind;
        quintptr id = 0; // 0 for Activate
        int level = 0;   // SetLevel only
        bool operator==(const Call&) const = default;
    };

    QList<platform::WindowInfo> windows() const override { return m_windows; }
    void setLevel(quintptr id, int level) override;
    void orderFrontRegardless(quintptr id) override;
    void makeKeyAndOrderFront(quintptr id) override;
    void activate() override;

    // Adds a window at the end of the application's list; its id is assigned here.
    quintptr addWindow(platform::WindowInfo window);
    void removeWindow(quintptr id);
    void setVisible(quintptr id, bool visible);
    std::optional<platform::WindowInfo> window(quintptr id) const;

    const std::vector<Call>& calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }
    // Runs after each activate(): where the simulated Mac posts did-become-active.
    void setActivationHandler(std::function<void()> handler) { m_onActivate = std::move(handler); }

private:
    platform::WindowInfo* find(quintptr id);

    QList<platform::WindowInfo> m_windows;
    quintptr m_nextId = 1;
    std::vector<Call> m_calls;
    std::function<void()> m_onActivate;
};

} // namespace vespera::sim
