#pragma once

#include <QtGlobal>

class QPainter;
class QRectF;

namespace vespera {

// The rounded card each part of the simulated Mac's window sits on.
class SimulatorCard {
public:
    static constexpr qreal kCornerRadius = 14;
    static constexpr qreal kBorderWidth = 1;

    // Fills and outlines the card over the whole of `bounds`.
    static void paint(QPainter& painter, const QRectF& bounds);
};

} // namespace vespera
