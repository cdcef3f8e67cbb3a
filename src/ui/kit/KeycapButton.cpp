/*
 * Turns mouse, keyboard and accessibility input into one clicked() signal and paints the
 * subclass's label with the pressed look and a glow. m_tracking marks a mouse press in progress
 * and m_spaceDown a held Space, while m_down is what is shown. Input handlers change the look
 * through setDown() and activate through click(). Hiding or disabling the control drops both kinds
 * of press without a click.
 */
#include "KeycapButton.h"

#include "EasedValue.h"
#include "KeyPressStyle.h"
#include "KeycapAccessible.h"
#include "KeycapGlowEffect.h"
#include "KeycapShape.h"

#include <QEnterEvent>
#include <QKeyEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>

namespace vespera {

KeycapButton::KeycapButton(bool dimsWhenDisabled, QWidget* parent)
    : QWidget(parent)
    , m_dimsWhenDisabled(dimsWhenDisabled)
    , m_hover(new EasedValue(this, QStringLiteral("hoverAnimation"), kHoverAnimationDuration))
    , m_glow(nullptr)
{
    KeycapAccessible::install();
    setFocusPolicy(Qt::TabFocus);
    // Every step of the hover animation repaints the label, which can read hoverAmount().
    connect(m_hover, &EasedValue::valueChanged, this, qOverload<>(&QWidget::update));

    m_glow = new KeycapGlowEffect(
        [this] {
            // Runs when the effect draws, not during construction, when the pure virtual
            // litAmount() could not be called yet. Shape and colour are thus current at each draw.
            const bool pressed = isDown();
            const QTransform t = KeyPressStyle::transform(rect(), pressed);
            QColor c = KeyPressStyle::adjusted(KeycapShape(litAmount(), 0).glowColor(), pressed);
            // The glow is painted outside paintEvent(), so the painter opacity set there does not
            // reach it and the dimming is applied here.
            c.setAlphaF(static_cast<float>(c.alphaF() * opacity()));
            return KeycapGlowEffect::Glow{t.map(KeycapShape::outline(keycapRect())), c};
        },
        KeycapShape::kGlowRadius, this);
    setGraphicsEffect(m_glow);
}

QRectF KeycapButton::keycapRect() const
{
    return rect();
}

QPainterPath KeycapButton::clickableArea() const
{
    return KeycapShape::outline(keycapRect());
}

namespace {

void invalidateAll(QLayout* layout)
{
    if (layout == nullptr)
        return;
    // Goes into nested layouts first; items that are widgets or spacers return a null layout and
    // end the recursion.
    for (int i = 0; i < layout->count(); ++i)
        invalidateAll(layout->itemAt(i)->layout());
    layout->invalidate();
}

} // namespace

void KeycapButton::relayout()
{
    invalidateAll(layout());
    // Tells the parent's layout that this control's size hint may have changed, which invalidating
    // its own layouts does not cover by itself.
    updateGeometry();
    update();
}

qreal KeycapButton::hoverAmount() const
{
    return m_hover->value();
}

qreal KeycapButton::opacity() const
{
    return m_dimsWhenDisabled && !isEnabled() ? kDisabledOpacity : 1.0;
}

FocusOutline::Shape KeycapButton::focusOutline() const
{
    return {clickableArea().boundingRect(), KeycapShape::kCornerRadius};
}

void KeycapButton::click()
{
    // Checked here so that mouse, keys and assistive technology obey the same rule.
    if (isEnabled())
        emit clicked();
}

void KeycapButton::notifyAccessibleChange(const QAccessible::State& changed)
{
    if (!QAccessible::isActive())
        return;
    // `changed` flags which states changed, not their new values; listeners read those from the
    // control.
    QAccessibleStateChangeEvent stateEvent(this, changed);
    QAccessible::updateAccessibility(&stateEvent);
    const QString value = accessibleValue();
    if (!value.isEmpty()) {
        QAccessibleValueChangeEvent valueEvent(this, value);
        QAccessible::updateAccessibility(&valueEvent);
    }
}

void KeycapButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setOpacity(opacity());
    KeyPressStyle::draw(painter, rect(), isDown(), [this](QPainter& p) { paintLabel(p); });
}

void KeycapButton::enterEvent(QEnterEvent* event)
{
    // A disabled control stays unlit when entered; changeEvent() catches up if it is enabled with
    // the pointer still over it.
    setHovering(isEnabled());
    QWidget::enterEvent(event);
}

void KeycapButton::leaveEvent(QEvent* event)
{
    setHovering(false);
    QWidget::leaveEvent(event);
}

void KeycapButton::hideEvent(QHideEvent* event)
{
    // A hidden widget may never see the matching leave or release, so hover and any press are
    // ended here.
    setHovering(false);
    m_tracking = false;
    m_spaceDown = false;
    setDown(false);
    QWidget::hideEvent(event);
}

void KeycapButton::keyPressEvent(QKeyEvent* event)
{
    // The keypad's Enter carries the keypad modifier, so that one is disregarded. With any other
    // modifier the key goes to the base class.
    const bool modified = (event->modifiers() & ~Qt::KeypadModifier).toInt() != 0;
    if (!isEnabled() || modified) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Space:
        // Pressed while the key is held, clicked on its release, as a push button does.
        if (!event->isAutoRepeat()) {
            m_spaceDown = true;
            setDown(true);
        }
        // Repeats are accepted as well, so a held Space does not travel on to the parent.
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        event->accept();
        // Return clicks at once without showing the key down; ignoring repeats keeps a held key to
        // one click.
        if (!event->isAutoRepeat())
            click();
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}

void KeycapButton::keyReleaseEvent(QKeyEvent* event)
{
    // A release counts only after a press recorded here. If focus loss, hiding or disabling
    // cleared it, no click follows.
    if (event->key() != Qt::Key_Space || event->isAutoRepeat() || !m_spaceDown) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    // The press is cleared before click(), so receivers of clicked() already see the key up.
    m_spaceDown = false;
    setDown(false);
    event->accept();
    click();
}

void KeycapButton::focusOutEvent(QFocusEvent* event)
{
    // Focus left while Space was held: nothing is pressed.
    if (m_spaceDown) {
        m_spaceDown = false;
        setDown(false);
    }
    QWidget::focusOutEvent(event);
}

void KeycapButton::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !hits(event->position())) {
        event->ignore();
        return;
    }
    m_tracking = true;
    setDown(true);
    event->accept();
}

void KeycapButton::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_tracking) {
        event->ignore();
        return;
    }
    // Dragging off the area lifts the key and dragging back presses it again, as tracking lasts
    // until release.
    setDown(hits(event->position()));
    event->accept();
}

void KeycapButton::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_tracking) {
        event->ignore();
        return;
    }
    m_tracking = false;
    // Worked out before setDown(false), which would clear the m_down it depends on.
    const bool activate = m_down && hits(event->position());
    setDown(false);
    event->accept();
    if (activate)
        click();
}

void KeycapButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        if (!isEnabled()) {
            m_tracking = false;
            m_spaceDown = false;
            setDown(false);
        }
        // No enter event comes when the control is enabled under a resting pointer, so the hover
        // is derived from the pointer's position.
        setHovering(isEnabled() && underMouse());
        update();
    }
    QWidget::changeEvent(event);
}

void KeycapButton::setHovering(bool hovering)
{
    // Repeated calls stop here, so the signal reports real changes only and the animation is not
    // retargeted.
    if (m_hovering == hovering)
        return;
    m_hovering = hovering;
    m_hover->setTarget(hovering ? 1.0 : 0.0);
    emit hoveringChanged(hovering);
}

void KeycapButton::setDown(bool down)
{
    if (m_down == down)
        return;
    m_down = down;
    update();
    emit downChanged(down);
}

bool KeycapButton::hits(const QPointF& pos) const
{
    return clickableArea().contains(pos);
}

} // namespace vespera
