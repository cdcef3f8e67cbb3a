/*
 * Lays a mouse-transparent overlay over the scope and draws a gradient line around the focused
 * control. Focus changes reach follow(), which picks the target and moves the event filters to it;
 * place() then decides whether the overlay shows and where. Filtered events from the target and
 * its ancestors below the scope call place() again, so the ring keeps up with layout changes.
 * paintEvent() asks the control for its outline afresh each time.
 */
#include "FocusRing.h"

#include "AccessibleRole.h"
#include "ContinuousRoundedRect.h"
#include "FocusOutline.h"
#include "VespBrand.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QPainter>
#include <cmath>

namespace vespera {

namespace {

// Room around the ring's line inside the overlay, for antialiasing.
constexpr qreal kMargin = FocusRing::kGap + FocusRing::kWidth + 1;

const FocusOutline* outlineOf(const QWidget* widget)
{
    // Null when the widget doesn't implement FocusOutline; follow() relies on that, and only
    // widgets that pass become the target.
    return dynamic_cast<const FocusOutline*>(widget);
}

} // namespace

FocusRing::FocusRing(QWidget* scope, Shows shows)
    : QWidget(scope)
    , m_scope(scope)
    , m_tabbed(shows == Shows::withFocus)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    AccessibleRole::markDecorative(this);
    hide();
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { follow(now); });
    // The signal reports only later changes, so a control already focused is picked up here.
    follow(QApplication::focusWidget());
}

void FocusRing::watch(QWidget* widget, bool on)
{
    // The control and everything between it and the scope: any of them may move.
    for (QWidget* w = widget; w != nullptr && w != m_scope; w = w->parentWidget()) {
        if (on)
            w->installEventFilter(this);
        else
            w->removeEventFilter(this);
    }
}

void FocusRing::follow(QWidget* focused)
{
    QWidget* target = nullptr;
    if (focused != nullptr && focused != m_scope && m_scope->isAncestorOf(focused) &&
        outlineOf(focused) != nullptr)
        target = focused;
    // Even with the same target, its visibility, focus or position may differ, so the ring is
    // placed again.
    if (target == m_target) {
        place();
        return;
    }
    if (m_target)
        watch(m_target, false);
    m_target = target;
    if (m_target)
        watch(m_target, true);
    place();
}

void FocusRing::place()
{
    if (!m_tabbed || !m_target || !m_target->isVisibleTo(m_scope) || !m_target->hasFocus()) {
        hide();
        return;
    }
    const QRectF shape = outlineOf(m_target)->focusOutline().rect;
    const QPointF origin = m_target->mapTo(m_scope, QPoint(0, 0));
    const QRectF area = shape.translated(origin).adjusted(-kMargin, -kMargin, kMargin, kMargin);
    // Rounds outwards to whole pixels, so a fractional outline is never clipped.
    setGeometry(area.toAlignedRect());
    raise();
    show();
    update();
}

bool FocusRing::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ParentChange:
        place();
        break;
    case QEvent::KeyPress: {
        // Seen on the focused control before it moves the focus on.
        const int key = static_cast<QKeyEvent*>(event)->key();
        // The event is only observed, so Tab still moves the focus, and follow() then rings the
        // next control.
        if (!m_tabbed && (key == Qt::Key_Tab || key == Qt::Key_Backtab)) {
            m_tabbed = true;
            place();
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void FocusRing::paintEvent(QPaintEvent*)
{
    if (!m_target)
        return;
    const FocusOutline::Shape shape = outlineOf(m_target)->focusOutline();
    // The overlay is a child of the scope, so subtracting its own position turns scope coordinates
    // into overlay coordinates.
    const QPointF origin = QPointF(m_target->mapTo(m_scope, QPoint(0, 0))) - QPointF(pos());
    // Distance to the middle of the line: 2 + 1 = 3, so the stroke covers 2 to 4 units outside the
    // outline. The corner radius grows by the same 3 to keep the gap even.
    const qreal out = kGap + kWidth / 2;
    const QRectF ring = shape.rect.translated(origin).adjusted(-out, -out, out, out);

    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(ring.topLeft(), ring.topRight());
    gradient.setColorAt(0, VespBrand::lightPurple());
    gradient.setColorAt(1, VespBrand::cyan());
    p.setPen(QPen(QBrush(gradient), kWidth));
    p.setBrush(Qt::NoBrush);
    p.drawPath(ContinuousRoundedRect::path(ring, shape.radius + out));
}

} // namespace vespera
