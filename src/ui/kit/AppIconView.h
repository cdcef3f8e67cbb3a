#pragma once

#include <QColor>
#include <QPointF>
#include <QWidget>

class QPainter;

namespace vespera {

// The product's mark: a rounded square outline with a moon in its lower-left corner, both
// in the brand gradient, at any size. Usable as a widget or as a plain painter.
class AppIconView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(qreal iconSize READ iconSize WRITE setIconSize NOTIFY iconSizeChanged)

public:
    // Proportions of the mark, in multiples of its edge length.
    static constexpr qreal kCornerRatio = 0.18;
    static constexpr qreal kStrokeRatio = 0.06;
    static constexpr qreal kMoonRatio = 0.42;
    static constexpr qreal kMoonOffsetRatio = 0.08;

    struct Metrics {
        qreal corner;   // corner radius of the outline
        qreal stroke;   // line width of the outline
        qreal moonSize; // point size the moon is set at
        qreal offset;   // moon's distance right of and up from the bottom-left corner
    };
    static Metrics metrics(qreal size);

    // Draws the mark framed `size` square with its top-left corner at `topLeft`. The
    // outline's stroke is centred on the frame, so half of it lies outside.
    static void paint(QPainter& painter, const QPointF& topLeft, qreal size);

    explicit AppIconView(qreal size, QWidget* parent = nullptr);

    qreal iconSize() const { return m_size; }
    void setIconSize(qreal size);

    // An optional glow under the mark (a shadow without offset); the widget grows to
    // hold it.
    void setGlow(const QColor& color, qreal radius);

    // Space the widget keeps around the mark's frame for the stroke and the glow.
    qreal overhang() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void iconSizeChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    qreal m_size;
    QColor m_glowColor;
    qreal m_glowRadius = 0;
};

} // namespace vespera
