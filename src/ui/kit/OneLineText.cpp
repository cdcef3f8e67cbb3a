/*
 * Measures a line of text, picks a scale and if need be an elided form for the width at hand, and
 * draws the result through a scaled painter. fit() makes that choice, paintedRect() turns it into
 * a position, and paint() calls both with the same arguments, so the drawn text and the rectangle
 * reported to callers agree.
 */
#include "OneLineText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

namespace vespera {

QFont OneLineText::systemFont(int pixelSize, QFont::Weight weight)
{
    QFont font;
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    return font;
}

QSizeF OneLineText::naturalSize(const QString& text, const QFont& font)
{
    const QFontMetricsF fm(font);
    return {fm.horizontalAdvance(text), fm.height()};
}

OneLineText::Fit OneLineText::fit(const QString& text, const QFont& font, qreal width,
                                  qreal minimumScale)
{
    // The floor of 0.01 keeps the divisions by the scale, here and in paint(), away from zero.
    minimumScale = std::clamp(minimumScale, 0.01, 1.0);
    width = std::max(width, 0.0);
    const qreal natural = naturalSize(text, font).width();
    if (natural <= width)
        return {1.0, text};
    // With a minimum of 0.85, text 100 wide in a box of 90 gets scale 0.9. Text 200 wide would
    // still need 170, so it is elided to 90 / 0.85, about 105.9, before scaling.
    if (natural * minimumScale <= width)
        return {width / natural, text};
    // At the smallest size it still does not fit: cut it there.
    const QFontMetricsF fm(font);
    return {minimumScale, fm.elidedText(text, Qt::ElideRight, width / minimumScale)};
}

QRectF OneLineText::paintedRect(const QRectF& box, Qt::Alignment alignment, const QString& text,
                                const QFont& font, qreal minimumScale)
{
    const Fit f = fit(text, font, box.width(), minimumScale);
    const QSizeF size = naturalSize(f.text, font) * f.scale;
    qreal x = box.left();
    if (alignment & Qt::AlignHCenter)
        x = box.center().x() - size.width() / 2;
    else if (alignment & Qt::AlignRight)
        x = box.right() - size.width();
    return {QPointF(x, box.center().y() - size.height() / 2), size};
}

void OneLineText::paint(QPainter& painter, const QRectF& box, Qt::Alignment alignment,
                        const QString& text, const QFont& font, const QBrush& brush,
                        qreal minimumScale)
{
    if (text.isEmpty() || box.isEmpty())
        return;
    const Fit f = fit(text, font, box.width(), minimumScale);
    const QRectF at = paintedRect(box, alignment, text, font, minimumScale);
    painter.save();
    painter.translate(at.topLeft());
    painter.scale(f.scale, f.scale);
    // The brush is given in the caller's coordinates (a gradient across the text's box);
    // undo the move and the shrinking for it.
    QBrush local = brush;
    local.setTransform(brush.transform() * QTransform::fromTranslate(-at.left(), -at.top()) *
                       QTransform::fromScale(1 / f.scale, 1 / f.scale));
    painter.setFont(font);
    painter.setPen(QPen(local, 0));
    // drawText() takes a baseline, while the origin now sits at the top of the line box, hence the
    // ascent.
    painter.drawText(QPointF(0, QFontMetricsF(font).ascent()), f.text);
    painter.restore();
}

} // namespace vespera
