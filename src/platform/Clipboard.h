#pragma once

#include <QString>

namespace vespera::platform {

// The general pasteboard. Main thread only.
class Clipboard {
public:
    virtual ~Clipboard() = default;
    virtual void clear() = 0;
    virtual void setText(const QString& text) = 0;
    virtual QString text() const = 0;
};

} // namespace vespera::platform
