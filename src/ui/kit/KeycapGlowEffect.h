#pragma once

#include <QColor>
#include <QGraphicsEffect>
#include <QPainterPath>
#include <functional>

namespace vespera {

// Paints a glow (a shadow without offset) around a shape of a widget, under the widget,
// reaching beyond the widget's own rectangle into its parent, as a key's glow does.
class KeycapGlowEffect : public QGraphicsEffect {
    Q_OBJECT

public:
    struct Glow {
        QPainterPath shape; // in the widget's coordinates
        QColor color;       // clear: no glow
    };
    using Source = std::function<Glow()>;

    KeycapGlowEffect(Source source, qreal radius, QObject* parent = nullptr);

    QRectF boundingRectFor(const QRectF& rect) const override;

protected:
    void draw(QPainter* painter) override;

private:
    Source m_source;
    qreal m_radius;
};

} // namespace vespera
