#pragma once

#include <QBrush>
#include <QFont>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

namespace vespera {

// A single line of text that never wraps. When it is too wide for its box it first
// shrinks, down to a minimum scale, and only then is cut with an ellipsis.
class OneLineText {
public:
    static constexpr qreal kDefaultMinimumScale = 0.85;

    struct Fit {
        qreal scale = 1.0; // applied to the font's size
        QString text;      // the whole text, or its elided form
    };

    // The system font at a fixed size in points (= logical pixels) and weight.
    static QFont systemFont(int pixelSize, QFont::Weight weight);

    // Unscaled width and line height.
    static QSizeF naturalSize(const QString& text, const QFont& font);

    static Fit fit(const QString& text, const QFont& font, qreal width,
                   qreal minimumScale = kDefaultMinimumScale);

    // The fitted text, centred vertically in `box` and placed horizontally by
    // `alignment` (leading, centre or trailing). A gradient brush is in the painter's
    // coordinates, as for any other drawing.
    static void paint(QPainter& painter, const QRectF& box, Qt::Alignment alignment,
                      const QString& text, const QFont& font, const QBrush& brush,
                      qreal minimumScale = kDefaultMinimumScale);

    // Where paint() puts the text's line box, for glows drawn under it.
    static QRectF paintedRect(const QRectF& box, Qt::Alignment alignment, const QString& text,
                              const QFont& font, qreal minimumScale = kDefaultMinimumScale);
};

} // namespace vespera
