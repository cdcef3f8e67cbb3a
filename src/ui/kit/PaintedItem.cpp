/*
 * Answers a layout's size questions from a stored hint and remembers the rectangle it is then
 * given, for the owner to paint in. An expanding direction has no upper limit; in the others the
 * hint is also the maximum, so spare space stays outside the item.
 */
#include "PaintedItem.h"

#include <QStyle>
#include <algorithm>
#include <cmath>

namespace vespera {

namespace {

QSize roundedUp(QSizeF s)
{
    return {static_cast<int>(std::ceil(s.width())), static_cast<int>(std::ceil(s.height()))};
}

} // namespace

PaintedItem::PaintedItem(QSizeF hint, Qt::Orientations expanding)
    : m_hint(roundedUp(hint))
    , m_expanding(expanding)
{}

void PaintedItem::setSizeHint(QSizeF hint)
{
    m_hint = roundedUp(hint);
    invalidate();
}

void PaintedItem::setMinimumWidth(int width)
{
    m_minimumWidth = width;
    invalidate();
}

QSize PaintedItem::sizeHint() const
{
    return m_hint;
}

QSize PaintedItem::minimumSize() const
{
    // A negative m_minimumWidth means none was set. The cap keeps the minimum from exceeding the
    // maximum: 80 with a hint of 50 gives 50.
    return {m_minimumWidth >= 0 ? std::min(m_minimumWidth, m_hint.width()) : m_hint.width(),
            m_hint.height()};
}

QSize PaintedItem::maximumSize() const
{
    return {m_expanding & Qt::Horizontal ? QLAYOUTSIZE_MAX : m_hint.width(),
            m_expanding & Qt::Vertical ? QLAYOUTSIZE_MAX : m_hint.height()};
}

Qt::Orientations PaintedItem::expandingDirections() const
{
    return m_expanding;
}

bool PaintedItem::isEmpty() const
{
    // Layouts give empty items no space, so this keeps the place reserved although there is no
    // widget.
    return false;
}

void PaintedItem::setGeometry(const QRect& rect)
{
    // The cell may be larger than the item allows; place it within by its alignment,
    // centred where none is given.
    const QSize size = rect.size().boundedTo(maximumSize());
    const Qt::Alignment a = alignment();
    const QRect placed = QStyle::alignedRect(
        Qt::LeftToRight,
        (a & Qt::AlignHorizontal_Mask ? a & Qt::AlignHorizontal_Mask : Qt::AlignHCenter) |
            (a & Qt::AlignVertical_Mask ? a & Qt::AlignVertical_Mask : Qt::AlignVCenter),
        size, rect);
    m_rect = placed;
}

QRect PaintedItem::geometry() const
{
    return m_rect;
}

} // namespace vespera
