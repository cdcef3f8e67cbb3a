/*
 * Lets a widget extend past its layout slot by fixed margins. The sizes reported to the layout
 * have the margins taken off, and setGeometry() adds them back around a centred slot, which
 * geometry() then reports.
 */
#include "OverhangItem.h"

#include <QStyle>
#include <QWidget>
#include <algorithm>

namespace vespera {

namespace {

QSize shrunk(QSize size, QMargins m)
{
    return {std::max(0, size.width() - m.left() - m.right()),
            std::max(0, size.height() - m.top() - m.bottom())};
}

} // namespace

OverhangItem::OverhangItem(QWidget* widget, QMargins overhang)
    : QWidgetItem(widget)
    , m_overhang(overhang)
{}

QSize OverhangItem::sizeHint() const
{
    return shrunk(QWidgetItem::sizeHint(), m_overhang);
}

QSize OverhangItem::minimumSize() const
{
    return shrunk(QWidgetItem::minimumSize(), m_overhang);
}

QSize OverhangItem::maximumSize() const
{
    const QSize max = QWidgetItem::maximumSize();
    // An unlimited side must stay at QLAYOUTSIZE_MAX; subtracting the margins would turn it into a
    // real limit.
    return {max.width() >= QLAYOUTSIZE_MAX ? QLAYOUTSIZE_MAX : shrunk(max, m_overhang).width(),
            max.height() >= QLAYOUTSIZE_MAX ? QLAYOUTSIZE_MAX : shrunk(max, m_overhang).height()};
}

void OverhangItem::setGeometry(const QRect& rect)
{
    if (isEmpty())
        return;
    const QSize size = rect.size().boundedTo(maximumSize());
    // A slot limited to 100 wide in a rectangle 200 wide starts 50 from its left edge.
    m_slot = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, rect);
    widget()->setGeometry(m_slot.marginsAdded(m_overhang));
}

QRect OverhangItem::geometry() const
{
    return m_slot;
}

} // namespace vespera
