#pragma once

#include <QMargins>
#include <QWidgetItem>

namespace vespera {

// A layout item for a widget that paints beyond the place it takes in the layout (the
// glows around its keys). The widget is `overhang` larger than its slot on each side; its
// own contents margins should match, so its content lines up with the slot. The layout
// sizes the slot as if the overhang were not there. Alignment within the slot is not
// supported: the widget always fills it.
class OverhangWidgetItem : public QWidgetItem {
public:
    OverhangWidgetItem(QWidget* widget, QMargins overhang);

    QMargins overhang() const { return m_overhang; }

    QSize sizeHint() const override;
    QSize minimumSize() const override;
    QSize maximumSize() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;
    QRect geometry() const override;

private:
    QSize withoutOverhang(QSize size) const;

    QMargins m_overhang;
};

} // namespace vespera
