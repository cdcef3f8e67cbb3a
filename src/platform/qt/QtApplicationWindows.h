#pragma once

#include "platform/ApplicationWindows.h"

class QWidget;

namespace vespera::platform {

// The application's top-level widgets as its windows. A widget may name the class it
// stands for in the dynamic property "windowClassName" (else its own class name is used)
// and its controller's class in "windowControllerClassName". The floating level is a
// stay-on-top window.
class QtApplicationWindows final : public ApplicationWindows {
public:
    static inline const char* const kClassNameProperty = "windowClassName";
    static inline const char* const kControllerClassNameProperty = "windowControllerClassName";

    QList<WindowInfo> windows() const override;
    void setLevel(quintptr id, int level) override;
    void orderFrontRegardless(quintptr id) override;
    void makeKeyAndOrderFront(quintptr id) override;
    void activate() override;

private:
    // Only widgets that still exist are found: a stale id reaches nothing.
    static QWidget* find(quintptr id);
};

} // namespace vespera::platform
