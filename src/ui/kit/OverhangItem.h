#pragma once

#include <QMargins>
#include <QWidgetItem>

namespace vespera {

// A place in a layout for a widget that draws past its slot, such as a glow: the layout
// sizes and places the slot by the widget's size without the overhang, and the widget is
// given the slot grown by the overhang, so what it draws outside overlaps its neighbours
// instead of pushing them away. A widget whose content should line up with the slot sets
// contents margins equal to the overhang. The slot is centred in the cell it is offered.
class OverhangItem : public QWidgetItem {
public:
    OverhangItem(QWidget* widget, QMargins overhang);

    QMargins overhang() const { return m_overhang; }

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    QSize maximumSize() const override;
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;
    QRect geometry() const override;

private:
    QSize withoutOverhang(QSize size) const;

    QMargins m_overhang;
    QRect m_slot;
};

} // namespace vespera
