/*
 * Translates between slot and widget sizes: what the layout is told loses the overhang, and what
 * the layout assigns gains it. The slot is not stored, so geometry() works it out from where the
 * widget is now.
 */
#include "OverhangWidgetItem.h"

#include <QWidget>
#include <algorithm>

namespace vespera {

OverhangWidgetItem::OverhangWidgetItem(QWidget* widget, QMargins overhang)
    : QWidgetItem(widget)
    , m_overhang(overhang)
{}

QSize OverhangWidgetItem::withoutOverhang(QSize size) const
{
    // Unbounded stays unbounded.
    const int w = size.width() >= QLAYOUTSIZE_MAX
                      ? size.width()
                      : std::max(0, size.width() - m_overhang.left() - m_overhang.right());
    // Each dimension is judged separately, so an unbounded width can go with a reduced height.
    const int h = size.height() >= QLAYOUTSIZE_MAX
                      ? size.height()
                      : std::max(0, size.height() - m_overhang.top() - m_overhang.bottom());
    return {w, h};
}

QSize OverhangWidgetItem::sizeHint() const
{
    return withoutOverhang(QWidgetItem::sizeHint());
}

QSize OverhangWidgetItem::minimumSize() const
{
    return withoutOverhang(QWidgetItem::minimumSize());
}

QSize OverhangWidgetItem::maximumSize() const
{
    return withoutOverhang(QWidgetItem::maximumSize());
}

bool OverhangWidgetItem::hasHeightForWidth() const
{
    return QWidgetItem::hasHeightForWidth();
}

int OverhangWidgetItem::heightForWidth(int width) const
{
    // The widget is asked about its real width: with 10 of overhang on each side, a slot of 100
    // asks for 120, and an answer of 60 becomes 40.
    const int h = QWidgetItem::heightForWidth(width + m_overhang.left() + m_overhang.right());
    // A negative answer means the height does not depend on the width, so it passes through
    // instead of being clamped to 0.
    return h < 0 ? h : std::max(0, h - m_overhang.top() - m_overhang.bottom());
}

void OverhangWidgetItem::setGeometry(const QRect& rect)
{
    // The slot is already within the limits above; the widget fills it and its overhang.
    if (isEmpty())
        return;
    widget()->setGeometry(rect.marginsAdded(m_overhang));
}

QRect OverhangWidgetItem::geometry() const
{
    return widget()->geometry().marginsRemoved(m_overhang);
}

} // namespace vespera
