/*
 * Paints one line of gradient text over a blurred copy of itself. paintEvent() has renderLayer()
 * draw both into images through paintText(), and later frames reuse them, so setGlowOpacity()
 * costs only a partial repaint. A resize drops the images, and a changed device pixel ratio is
 * noticed at the next paint.
 */
#include "SplashTitle.h"

#include "ui/kit/GlowEffect.h"
#include "ui/kit/OneLineText.h"
#include "ui/kit/VespBrand.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace vespera {

namespace {

QFont titleFont()
{
    return OneLineText::systemFont(SplashTitle::kPixelSize, QFont::Bold);
}

} // namespace

SplashTitle::SplashTitle(const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
}

void SplashTitle::setGlowOpacity(double opacity)
{
    // 1.7 becomes 1 and -0.2 becomes 0. NaN would pass through the clamp and never equal the
    // stored value, so anything not finite counts as full glow.
    opacity = std::isfinite(opacity) ? std::clamp(opacity, 0.0, 1.0) : 1.0;
    if (opacity == m_glowOpacity)
        return;
    m_glowOpacity = opacity;
    // The glow fades out before the widget's edges: only where it reaches is drawn again.
    update(m_glow.isNull() ? rect() : m_glowArea);
    emit glowOpacityChanged();
}

QSize SplashTitle::textSize() const
{
    const QSizeF s = OneLineText::naturalSize(m_text, titleFont());
    // Rounded up so that the box never cuts the text: 120.2 by 40.5 gives 121 by 41.
    return {static_cast<int>(std::ceil(s.width())), static_cast<int>(std::ceil(s.height()))};
}

QMargins SplashTitle::overhang() const
{
    const int reach = static_cast<int>(std::ceil(GlowEffect::reach(kGlowRadius)));
    return {reach, reach, reach, reach};
}

QRectF SplashTitle::textRect() const
{
    const QSize s = textSize();
    // Centred, so at the size hint the box starts exactly one overhang from the left and top
    // edges.
    return {(width() - s.width()) / 2.0, (height() - s.height()) / 2.0,
            static_cast<qreal>(s.width()), static_cast<qreal>(s.height())};
}

QSize SplashTitle::sizeHint() const
{
    return textSize().grownBy(overhang());
}

void SplashTitle::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Cleared together, since paintEvent() tests only the sharp image before it renders both.
    m_sharp = QImage();
    m_glow = QImage();
}

void SplashTitle::paintText(QPainter& painter) const
{
    const QFont font = titleFont();
    const QRectF box = textRect();
    const QFontMetricsF metrics(font);
    QPainterPath path;
    // addText() takes the baseline, hence the ascent below the top of the box.
    path.addText(QPointF(box.left(), box.top() + metrics.ascent()), font, m_text);
    QLinearGradient gradient(box.topLeft(), box.topRight());
    gradient.setColorAt(0, VespBrand::purple());
    gradient.setColorAt(1, VespBrand::cyan());
    painter.fillPath(path, gradient);
}

QImage SplashTitle::renderLayer(qreal ratio, bool blurred) const
{
    QImage layer((QSizeF(size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    // Set before the painter opens, so that paintText() can keep to logical coordinates: at ratio
    // 1.5 a 200 by 80 widget gets 300 by 120 pixels.
    layer.setDevicePixelRatio(ratio);
    layer.fill(Qt::transparent);
    QPainter p(&layer);
    p.setRenderHint(QPainter::Antialiasing);
    if (blurred)
        GlowEffect::paintBlurred(p, textRect(), kGlowRadius,
                                 [this](QPainter& lp) { paintText(lp); });
    else
        paintText(p);
    return layer;
}

QRect SplashTitle::coveredArea(const QImage& layer)
{
    // The bounds start inside out, so right is still -1 if no pixel shows.
    int left = layer.width();
    int right = -1;
    int top = layer.height();
    int bottom = -1;
    for (int y = 0; y < layer.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(layer.constScanLine(y));
        for (int x = 0; x < layer.width(); ++x) {
            if (qAlpha(line[x]) == 0)
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0)
        return {};
    const qreal ratio = layer.devicePixelRatio();
    // Rounded outwards to whole logical pixels: at ratio 2, columns 11 to 20 span 5.5 to 10.5 and
    // become 5 to 11.
    return QRectF(left / ratio, top / ratio, (right - left + 1) / ratio, (bottom - top + 1) / ratio)
        .toAlignedRect();
}

void SplashTitle::paintEvent(QPaintEvent*)
{
    // Both copies are drawn once per size; a frame of the pulse only blends them.
    const qreal ratio = devicePixelRatioF();
    if (m_sharp.isNull() || m_sharp.devicePixelRatio() != ratio) {
        m_sharp = renderLayer(ratio, false);
        m_glow = renderLayer(ratio, true);
        m_glowArea = coveredArea(m_glow) | textRect().toAlignedRect();
    }
    QPainter p(this);
    if (m_glowOpacity > 0) {
        p.setOpacity(m_glowOpacity);
        p.drawImage(QPointF(0, 0), m_glow);
        // The text itself does not pulse.
        p.setOpacity(1);
    }
    p.drawImage(QPointF(0, 0), m_sharp);
}

} // namespace vespera
