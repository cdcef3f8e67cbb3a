/*
 * Paints a small bar with a label under it over a slider, at the place a fixed fraction takes
 * along the slider's width. coverSlider() records the slider's size, from which the geometry
 * methods work out the bar in slider coordinates and then in the marker's own, so it must run
 * before their results mean anything. Highlighting swaps the colour role, and paintEvent() blends
 * from the old role to the new by the transition's progress.
 */
#include "SystemMinimumMarker.h"

#include "LevelSlider.h"
#include "ui/kit/AccessibleRole.h"
#include "ui/kit/ContinuousRoundedRect.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>

namespace vespera {

namespace {

QColor mix(const QColor& from, const QColor& to, double t)
{
    const auto lerp = [t](float a, float b) { return a + static_cast<float>(t) * (b - a); };
    return QColor::fromRgbF(lerp(from.redF(), to.redF()), lerp(from.greenF(), to.greenF()),
                            lerp(from.blueF(), to.blueF()), lerp(from.alphaF(), to.alphaF()));
}

} // namespace

SystemMinimumMarker::SystemMinimumMarker(double fraction, QString label, QWidget* parent)
    : QWidget(parent)
    , m_fraction(fraction)
    , m_label(std::move(label))
    , m_transition(new PanelTransition(*this))
{
    QFont f = QGuiApplication::font();
    f.setPixelSize(kLabelFontSize);
    f.setWeight(QFont::Medium);
    setFont(f);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    AccessibleRole::markDecorative(this);
}

qreal SystemMinimumMarker::stackHeight() const
{
    return kBarHeight + kLabelSpacing + QFontMetricsF(font()).height();
}

void SystemMinimumMarker::coverSlider(const QRect& sliderGeometry)
{
    m_sliderSize = sliderGeometry.size();
    // The marker grows sideways and down but keeps the slider's top, so its coordinates differ
    // from the slider's in x only. A slider at x 50 and 200 wide gives a marker at x 10 and 280
    // wide.
    setGeometry(sliderGeometry.adjusted(-kOverhang, 0, kOverhang, kOverhang));
    update();
}

void SystemMinimumMarker::setHighlighted(bool highlighted, bool animated)
{
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    if (animated)
        m_transition->start(PanelAnimation::zoneChange());
    else
        m_transition->finish();
    update();
}

QPointF SystemMinimumMarker::centerInSlider() const
{
    const qreal w = m_sliderSize.width();
    const qreal h = m_sliderSize.height();
    const qreal edge = LevelSlider::kThumbInset;
    // Fraction 0 lands on the inset and fraction 1 on the width less the inset. A slider 28 high
    // puts the centre at y 14 + 10 = 24.
    return {(w - 2 * edge) * m_fraction + edge, h * 0.5 + kCenterBelowMiddle};
}

QRectF SystemMinimumMarker::barInSlider() const
{
    const QPointF c = centerInSlider();
    const qreal top = c.y() - stackHeight() / 2;
    return {c.x() - kBarWidth / 2, top, kBarWidth, kBarHeight};
}

QRectF SystemMinimumMarker::barRect() const
{
    return barInSlider().translated(kOverhang, 0);
}

void SystemMinimumMarker::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    const QColor target = resolve(color(), palette());
    const double t = m_transition->progress();
    // m_highlighted already holds the new state here, so color() is the end of the blend and the
    // opposite role its start.
    const QColor shown =
        t >= 1.0
            ? target
            : mix(resolve(m_highlighted ? PanelColor::Secondary : PanelColor::Accent, palette()),
                  target, t);

    const QRectF bar = barRect();
    painter.fillPath(ContinuousRoundedRect::path(bar, kBarCornerRadius), shown);

    const QFontMetricsF metrics(font());
    const qreal labelWidth = metrics.horizontalAdvance(m_label);
    const qreal boxWidth = labelWidth + 2 * metrics.averageCharWidth();
    const QRectF labelBox(bar.center().x() - boxWidth / 2, bar.bottom() + kLabelSpacing, boxWidth,
                          metrics.height());
    painter.setPen(shown);
    painter.setFont(font());
    painter.drawText(labelBox, Qt::AlignCenter, m_label);
}

void SystemMinimumMarker::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}

} // namespace vespera
