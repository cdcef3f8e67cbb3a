#pragma once

#include "FocusOutline.h"

#include <QAccessible>
#include <QPainterPath>
#include <QRectF>
#include <QWidget>
#include <chrono>

namespace vespera {

class EasedValue;
class KeycapGlowEffect;

// What every keycap control shares: the button behaviour (a click is a press and a
// release on the clickable area; releasing elsewhere cancels), the hover flag, the
// pressed look, the glow around the key and the dimming while disabled. The enabled
// state is the widget's own, so a control inside a disabled container is disabled too;
// a disabled control neither lights up nor reacts. By keyboard a control takes focus with
// Tab (not with a click), and Space or Return press it.
class KeycapButton : public QWidget, public FocusOutline {
    Q_OBJECT
    Q_PROPERTY(bool hovering READ isHovering NOTIFY hoveringChanged)
    Q_PROPERTY(bool down READ isDown NOTIFY downChanged)

public:
    static constexpr std::chrono::milliseconds kHoverAnimationDuration{150};
    static constexpr qreal kDisabledOpacity = 0.45;

    bool isHovering() const { return m_hovering; }
    bool isDown() const { return m_down; }

    // The key face, in this widget's coordinates.
    virtual QRectF keycapRect() const;

    // The clickable area's bounds, ringed while the control has keyboard focus.
    Shape focusOutline() const override;

    // Presses the control as a click would (used by assistive technology); nothing
    // happens while it is disabled.
    void click();

    // What assistive technology is told about the control.
    virtual QAccessible::Role accessibleRole() const { return QAccessible::Button; }
    virtual QString accessibleValue() const { return {}; }
    virtual void addAccessibleState(QAccessible::State& state) const { Q_UNUSED(state) }

signals:
    void clicked();
    void hoveringChanged(bool hovering);
    void downChanged(bool down);

protected:
    // `dimsWhenDisabled`: drawn at reduced opacity while disabled.
    KeycapButton(bool dimsWhenDisabled, QWidget* parent);

    // Draws the key and its content, unpressed; the pressed look is applied around it.
    virtual void paintLabel(QPainter& painter) = 0;
    // How lit the key is (0 to 1), for its glow.
    virtual qreal litAmount() const = 0;
    // Where a press counts; the key face unless a control says otherwise.
    virtual QPainterPath clickableArea() const;

    // After a text or symbol changed size: drop every cached size of the layouts and
    // lay the control out again.
    void relayout();

    qreal hoverAmount() const;
    qreal opacity() const;
    // Tells assistive technology that the state or value changed.
    void notifyAccessibleChange(const QAccessible::State& changed);

    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setHovering(bool hovering);
    void setDown(bool down);
    bool hits(const QPointF& pos) const;

    bool m_dimsWhenDisabled;
    bool m_hovering = false;
    bool m_down = false;
    bool m_tracking = false;
    bool m_spaceDown = false;
    EasedValue* m_hover;
    KeycapGlowEffect* m_glow;
};

} // namespace vespera
