/*
 * Shows one symbol and animates its replacement by painting two states over each other.
 * setContent() moves the current state to the previous one and starts or finishes the transition;
 * paintEvent() reads the transition's progress and blends the two accordingly. Colours are stored
 * as roles and resolved while painting, and the size hint follows the current symbol only.
 */
#include "PanelSymbol.h"

#include "ui/kit/AccessibleRole.h"

#include <QEvent>
#include <QPainter>
#include <cmath>

namespace vespera {

namespace {
// The smallest scale of a symbol being replaced.
constexpr double kReplaceMinimumScale = 0.5;
} // namespace

// Both states start out equal, so there is no different symbol to blend from before the first
// change.
PanelSymbol::PanelSymbol(const QString& name, qreal pointSize, PanelColor color,
                         Symbols::Weight weight, QWidget* parent)
    : QWidget(parent)
    , m_pointSize(pointSize)
    , m_weight(weight)
    , m_current{name, color}
    , m_previous{name, color}
    , m_transition(new PanelTransition(*this))
{
    // Every symbol of the panel is drawn decoration; the buttons carry their own names.
    AccessibleRole::markDecorative(this);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PanelSymbol::setContent(const QString& name, PanelColor color, bool animated,
                             const AnimationCurve& curve)
{
    // Setting the same content again returns early, which leaves a running transition undisturbed.
    if (name == m_current.name && color == m_current.color)
        return;
    const bool nameDiffers = name != m_current.name;
    // Must precede the next assignment, or the outgoing symbol would be lost. A change made in
    // mid-transition fades from the latest content, not from the blend on screen.
    m_previous = m_current;
    m_current = {name, color};
    if (animated)
        m_transition->start(curve);
    else
        m_transition->finish();
    // The hint depends on the name and the fixed point size, so a colour change needs no new
    // layout.
    if (nameDiffers)
        updateGeometry();
    update();
}

QSize PanelSymbol::sizeHint() const
{
    // Rounded up so that a fractional size is not cut: 13.2 becomes 14.
    const QSizeF size = Symbols::size(m_current.name, m_pointSize);
    return {static_cast<int>(std::ceil(size.width())), static_cast<int>(std::ceil(size.height()))};
}

void PanelSymbol::paintState(QPainter& painter, const State& state, double opacity,
                             double scale) const
{
    if (opacity <= 0.0)
        return;
    const QPointF center = QRectF(rect()).center();
    painter.save();
    painter.setOpacity(opacity);
    // Moving the origin to the centre before scaling makes the symbol shrink and grow in place.
    painter.translate(center);
    painter.scale(scale, scale);
    Symbols::paint(painter, state.name, QPointF(0, 0), m_pointSize, resolve(state.color, palette()),
                   m_weight);
    painter.restore();
}

void PanelSymbol::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double t = m_transition->progress();
    if (t >= 1.0) {
        paintState(painter, m_current, 1.0, 1.0);
        return;
    }
    if (m_previous.name == m_current.name) {
        // Only the colour changed: blend between the two.
        paintState(painter, m_previous, 1.0 - t, 1.0);
        paintState(painter, m_current, t, 1.0);
        return;
    }
    // At t = 0.25 the old symbol has opacity 0.75 and scale 0.875, the new one opacity 0.25 and
    // scale 0.625; they meet at scale 0.75 halfway.
    paintState(painter, m_previous, 1.0 - t, 1.0 - (1.0 - kReplaceMinimumScale) * t);
    paintState(painter, m_current, t, kReplaceMinimumScale + (1.0 - kReplaceMinimumScale) * t);
}

void PanelSymbol::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}

} // namespace vespera
