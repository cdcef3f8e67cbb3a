#pragma once

#include <QBrush>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>

class QPainter;

namespace vespera {

// The one table of the named symbols the views draw ("moon.fill", "gearshape", ...).
// Every symbol comes out as a filled outline, so it can be painted with any brush (a
// flat colour or the brand gradient) and its shape reused for a glow. Most symbols are
// glyphs of the Material Icons font shipped with the system; the moons and the star
// groups are drawn here. An unknown name gives an empty outline and draws nothing.
class Symbols {
public:
    // Weights a symbol can be asked for. The font has one weight, so heavier weights
    // thicken the outline slightly.
    enum class Weight { Regular, Medium, Semibold };

    // Every name the program uses, in no particular order.
    static QStringList names();
    static bool contains(const QString& name);

    // The symbol as it appears when set at a point size: about pointSize high, as wide
    // as its proportions make it. Empty for an unknown name.
    static QSizeF size(const QString& name, qreal pointSize);

    // The outline fitted into box (proportions kept, centred).
    static QPainterPath path(const QString& name, const QRectF& box,
                             Weight weight = Weight::Regular);
    // The outline at a point size, centred on center.
    static QPainterPath path(const QString& name, const QPointF& center, qreal pointSize,
                             Weight weight = Weight::Regular);

    // Lets go of the outlines kept for drawing (a few hundred KiB once the panel has drawn);
    // each is built again, in a few milliseconds, when next drawn.
    static void releaseOutlines();

    static void paint(QPainter& painter, const QString& name, const QRectF& box,
                      const QBrush& brush, Weight weight = Weight::Regular);
    static void paint(QPainter& painter, const QString& name, const QPointF& center,
                      qreal pointSize, const QBrush& brush, Weight weight = Weight::Regular);
};

} // namespace vespera
