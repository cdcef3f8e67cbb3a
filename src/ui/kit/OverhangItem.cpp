/*
 * Converts between the slot the layout reasons about and the larger rectangle its widget occupies.
 * Size queries subtract the overhang from the widget's answer, and setGeometry() adds it back.
 * With an overhang of 10 on every side, a widget hint of 120 by 60 is reported as 100 by 40.
 */
#include "OverhangItem.h"

#include <QStyle>
#include <QWidget>
#include <algorithm>

namespace vespera {

OverhangItem::OverhangItem(QWidget* widget, QMargins overhang)
    : QWidgetItem(widget)
    , m_overhang(overhang)
{}

QSize OverhangItem::withoutOverhang(QSize size) const
{
    // Unbounded stays unbounded.
    const int w = size.width() >= QLAYOUTSIZE_MAX
                      ? size.width()
                      : std::max(0, size.width() - m_overhang.left() - m_overhang.right());
    const int h = size.height() >= QLAYOUTSIZE_MAX
                      ? size.height()
                      : std::max(0, size.height() - m_overhang.top() - m_overhang.bottom());
    return {w, h};
}

QSize OverhangItem::sizeHint() const
{
    return withoutOverhang(QWidgetItem::sizeHint());
}

QSize OverhangItem::minimumSize() const
{
    return withoutOverhang(QWidgetItem::minimumSize());
}

QSize OverhangItem::maximumSize() const
{
    return withoutOverhang(QWidgetItem::maximumSize());
}

int OverhangItem::heightForWidth(int width) const
{
    // The layout offers a slot width, so the widget is asked about its wider rectangle. A negative
    // answer means height does not depend on width and passes through unchanged.
    const int h = QWidgetItem::heightForWidth(width + m_overhang.left() + m_overhang.right());
    return h < 0 ? h : std::max(0, h - m_overhang.top() - m_overhang.bottom());
}

void OverhangItem::setGeometry(const QRect& rect)
{
    // An empty item, such as one whose widget is hidden, keeps its previous slot.
    if (isEmpty())
        return;
    const QSize size = rect.size().boundedTo(maximumSize());
    m_slot = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, rect);
    widget()->setGeometry(m_slot.marginsAdded(m_overhang));
}

QRect OverhangItem::geometry() const
{
    return m_slot;
}

} // namespace vespera
