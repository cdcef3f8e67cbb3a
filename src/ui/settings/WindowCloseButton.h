#pragma once

#include <QAbstractButton>

namespace vespera {

// The close button of a window that draws its own title bar: the red circle of the
// system's window controls, showing its cross while the pointer is over it.
class WindowCloseButton : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr qreal kDiameter = 12;
    static constexpr quint32 kFillRgb = 0xFF5F57;
    static constexpr quint32 kPressedFillRgb = 0xBF4943;
    static constexpr quint32 kRimRgb = 0xE0443E;
    static constexpr quint32 kCrossRgb = 0x4D0000;
    static constexpr qreal kCrossHalfLength = 2.75;
    static constexpr qreal kCrossWidth = 1.2;

    explicit WindowCloseButton(QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QRectF circle() const;

    bool m_hovering = false;
};

} // namespace vespera
