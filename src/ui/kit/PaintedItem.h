#pragma once

#include <QLayoutItem>
#include <QRect>
#include <QSize>
#include <QSizeF>

namespace vespera {

// A place in a layout for something the owning widget paints itself (a line of text, a
// symbol, a small key). Layouts size and position it like any item; the owner reads
// rect() when it paints. Having no widget of its own, it cannot be clicked or focused,
// so the whole control stays one button.
class PaintedItem : public QLayoutItem {
public:
    // `expanding`: the directions in which it takes all the space it is offered; in the
    // others it keeps its hint and is placed by its alignment. A fractional hint (a text's
    // or a symbol's measured size) is rounded up to whole points.
    explicit PaintedItem(QSizeF hint, Qt::Orientations expanding = {});

    void setSizeHint(QSizeF hint);
    // Narrowest it may become (a text that can be shrunk and cut); defaults to the hint.
    void setMinimumWidth(int width);

    QRect rect() const { return m_rect; }

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    QSize maximumSize() const override;
    Qt::Orientations expandingDirections() const override;
    bool isEmpty() const override;
    void setGeometry(const QRect& rect) override;
    QRect geometry() const override;

private:
    QSize m_hint;
    int m_minimumWidth = -1;
    Qt::Orientations m_expanding;
    QRect m_rect;
};

} // namespace vespera
