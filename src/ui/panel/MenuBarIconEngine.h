#pragma once

#include "MenuBarIcon.h"

#include <QIconEngine>

namespace vespera {

// Draws the menu-bar icon at whatever size and device pixel ratio the tray asks for, so
// it is as sharp at 1.25 or 1.5 device pixels per point as at 1 and 2.
class MenuBarIconEngine : public QIconEngine {
public:
    explicit MenuBarIconEngine(const MenuBarIcon& icon)
        : m_icon(icon)
    {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    QString key() const override;
    bool isNull() override { return false; }

private:
    // The drawing square and centred in an image of `pixels`, at `scale` device pixels per
    // point.
    QImage render(const QSize& pixels, qreal scale, QIcon::Mode mode) const;

    MenuBarIcon m_icon;
};

} // namespace vespera
