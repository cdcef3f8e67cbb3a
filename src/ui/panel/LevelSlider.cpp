/*
 * Maps mouse positions to whole steps and paints the track, fill and thumb. Two positions are
 * kept: value() changes at once, while m_shownPosition is where the thumb is painted and may trail
 * behind during a glide. Mouse events go through valueAt() into Qt's slider position. A resulting
 * value change arrives in sliderChange(), which either snaps m_shownPosition to the new value or
 * starts the glide that moves it there. Painting reads m_shownPosition through thumbCenterX(), so
 * the thumb can stand between two steps.
 */
#include "LevelSlider.h"

#include "LevelSliderAccessible.h"
#include "ui/kit/Appearance.h"

#include <QEvent>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <algorithm>
#include <cmath>

namespace vespera {

namespace {
constexpr QColor kThumbLight{255, 255, 255};
constexpr QColor kThumbDark{226, 226, 230};
constexpr QColor kThumbShadow{0, 0, 0, 56};
constexpr QColor kThumbEdge{0, 0, 0, 40};
constexpr qreal kThumbShadowOffset = 0.75;
constexpr qreal kThumbEdgeWidth = 0.5;
constexpr qreal kFocusRingWidth = 3;
constexpr qreal kFocusRingAlpha = 0.5;
} // namespace

LevelSlider::LevelSlider(int maximum, QWidget* parent)
    : QAbstractSlider(parent)
    , m_glide(new QVariantAnimation(this))
{
    // Done before the slider is in use, so that a request for its accessible object finds the
    // factory in place.
    LevelSliderAccessible::install();
    setOrientation(Qt::Horizontal);
    setRange(0, maximum);
    setSingleStep(1);
    // Qt's default page step is 10, which would skip over levels.
    setPageStep(1);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Each tick moves only the painted thumb; value() already stands at the target.
    connect(m_glide, &QVariantAnimation::valueChanged, this, [this](const QVariant& position) {
        m_shownPosition = position.toDouble();
        update();
    });
}

void LevelSlider::setTint(PanelColor tint)
{
    if (tint == m_tint)
        return;
    m_tint = tint;
    update();
}

// The flag works because setValue() calls sliderChange() before it returns. Clearing it afterwards
// makes later drags and plain setValue() calls snap again. If the value is already current,
// sliderChange() is not called and a running glide carries on.
void LevelSlider::setValueAnimated(int value, const AnimationCurve& curve)
{
    m_glideNextChange = true;
    m_glideCurve = curve;
    setValue(value);
    m_glideNextChange = false;
}

// Takes a fractional value so that a glide can be painted between steps. With a width of 131 and a
// range of 0 to 26, the span is 131 - 21 = 110, and value 13 lands at 10.5 + 55 = 65.5. An empty
// range puts the thumb at the left end.
qreal LevelSlider::thumbCenterX(qreal value) const
{
    const qreal span = std::max<qreal>(width() - 2 * kThumbInset, 0);
    const qreal fraction =
        maximum() > minimum() ? (value - minimum()) / static_cast<qreal>(maximum() - minimum()) : 0;
    return kThumbInset + span * fraction;
}

// The inverse of thumbCenterX(), rounded to the nearest step. With width 131 and range 0 to 26, x
// = 70 gives 59.5 / 110 * 26 = 14.06, so step 14. Positions beyond either end clamp to the first
// or last step.
int LevelSlider::valueAt(qreal x) const
{
    const qreal span = width() - 2 * kThumbInset;
    // Too narrow for any travel; returning here also avoids dividing by zero below.
    if (span <= 0)
        return minimum();
    const qreal fraction = std::clamp((x - kThumbInset) / span, 0.0, 1.0);
    return minimum() + static_cast<int>(std::lround(fraction * (maximum() - minimum())));
}

QSize LevelSlider::sizeHint() const
{
    return {kMinimumWidth * 2, kControlHeight};
}

QSize LevelSlider::minimumSizeHint() const
{
    return {kMinimumWidth, kControlHeight};
}

void LevelSlider::setValueWords(Words text, Words description)
{
    m_valueText = std::move(text);
    m_valueDescription = std::move(description);
}

QString LevelSlider::valueText() const
{
    return m_valueText ? m_valueText(value()) : QString::number(value());
}

QString LevelSlider::valueDescription() const
{
    return m_valueDescription ? m_valueDescription(value()) : QString();
}

void LevelSlider::sliderChange(SliderChange change)
{
    if (change == SliderValueChange) {
        // Kept as qreal to match the start value's type, since the animation interpolates only
        // between values of the same type.
        const qreal target = value();
        if (m_glideNextChange && isVisible() && m_glideCurve.durationMs > 0) {
            m_glide->stop();
            m_glide->setDuration(m_glideCurve.durationMs);
            m_glide->setEasingCurve(m_glideCurve.easing);
            // Starts from where the thumb is painted, not from the old value, so a change during a
            // glide causes no jump: interrupted at 5.4 on the way to 6, a move to 7 runs from 5.4
            // to 7.
            m_glide->setStartValue(m_shownPosition);
            m_glide->setEndValue(target);
            m_glide->start();
        } else {
            // A glide left running would overwrite the snapped position on its next tick.
            m_glide->stop();
            m_shownPosition = target;
        }
    }
    QAbstractSlider::sliderChange(change);
    update();
}

void LevelSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette& pal = palette();
    const qreal midY = height() / 2.0;
    const qreal thumbX = thumbCenterX(m_shownPosition);

    const QRectF track(kTrackEndInset, midY - kTrackHeight / 2, width() - 2 * kTrackEndInset,
                       kTrackHeight);
    QPainterPath trackPath;
    trackPath.addRoundedRect(track, kTrackHeight / 2, kTrackHeight / 2);
    painter.fillPath(trackPath, trackFill(pal));
    QPainterPath filled;
    // The fill ends at the thumb's centre, so its rounded right end is covered by the thumb
    // painted later. At position 0 it runs from x = 2 to 10.5 and is hidden entirely.
    filled.addRoundedRect(QRectF(track.left(), track.top(), thumbX - track.left(), kTrackHeight),
                          kTrackHeight / 2, kTrackHeight / 2);
    painter.fillPath(filled, resolve(m_tint, pal));

    const QPointF center(thumbX, midY);
    const qreal radius = kThumbDiameter / 2;
    painter.setPen(Qt::NoPen);
    painter.setBrush(kThumbShadow);
    painter.drawEllipse(center + QPointF(0, kThumbShadowOffset), radius, radius);
    painter.setBrush(appearanceOf(pal) == Appearance::Dark ? kThumbDark : kThumbLight);
    painter.setPen(QPen(kThumbEdge, kThumbEdgeWidth));
    painter.drawEllipse(center, radius - kThumbEdgeWidth, radius - kThumbEdgeWidth);

    if (hasFocus() && m_showsFocusRing) {
        QColor ring = resolve(PanelColor::Accent, pal);
        ring.setAlphaF(kFocusRingAlpha);
        painter.setPen(QPen(ring, kFocusRingWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(center, radius + kFocusRingWidth / 2, radius + kFocusRingWidth / 2);
    }
}

void LevelSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    // Must come before the position is set: Qt emits sliderMoved only while the slider is down, so
    // the jump to the clicked spot counts as part of the drag.
    setSliderDown(true);
    setSliderPosition(valueAt(event->position().x()));
}

void LevelSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (!isSliderDown()) {
        event->ignore();
        return;
    }
    event->accept();
    setSliderPosition(valueAt(event->position().x()));
}

void LevelSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (!isSliderDown() || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    // The last position is applied while the slider is still down, so it is reported as a move
    // before sliderReleased ends the drag.
    setSliderPosition(valueAt(event->position().x()));
    setSliderDown(false);
}

void LevelSlider::hideEvent(QHideEvent* event)
{
    // Hidden under a held thumb, the release goes elsewhere: end the drag here instead.
    if (isSliderDown())
        setSliderDown(false);
    QAbstractSlider::hideEvent(event);
}

void LevelSlider::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        update();
    QAbstractSlider::changeEvent(event);
}

void LevelSlider::focusInEvent(QFocusEvent* event)
{
    m_showsFocusRing =
        event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QAbstractSlider::focusInEvent(event);
    update();
}

void LevelSlider::focusOutEvent(QFocusEvent* event)
{
    m_showsFocusRing = false;
    QAbstractSlider::focusOutEvent(event);
    update();
}

} // namespace vespera
