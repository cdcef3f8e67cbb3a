#pragma once

#include <QRectF>

namespace vespera {

// What a control that can take keyboard focus wants ringed: a rounded rectangle in its own
// coordinates. A FocusRing draws around it, a little outside.
class FocusOutline {
public:
    struct Shape {
        QRectF rect;
        qreal radius = 0;
    };

    virtual Shape focusOutline() const = 0;

protected:
    ~FocusOutline() = default;
};

} // namespace vespera
