#include "MenuBarIconEngine.h"

#include <QPainter>
#include <QPixmap>
#include <algorithm>
#include <cmath>

namespace vespera {

namespace {

// A disabled icon is drawn faintly, as the toolkit's own disabled icons are.
constexpr qreal kDisabledOpacity = 0.45;

QRectF squareIn(const QRectF& area)
{
    const qreal side = std::min(area.width(), area.height());
    return {area.center().x() - side / 2, area.center().y() - side / 2, side, side};
}

} // namespace

QImage MenuBarIconEngine::render(const QSize& pixels, qreal scale, QIcon::Mode mode) const
{
    const qreal ratio = scale > 0 ? scale : 1.0;
    QImage img(pixels.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    img.setDevicePixelRatio(ratio);
    img.fill(Qt::transparent);
    QPainter p(&img);
    if (mode == QIcon::Disabled)
        p.setOpacity(kDisabledOpacity);
    m_icon.paint(p, squareIn(QRectF(QPointF(0, 0), QSizeF(img.size()) / ratio)));
    return img;
}

void MenuBarIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
                              QIcon::State state)
{
    Q_UNUSED(state)
    // Through an image of its own at the painter's resolution: the badge clears a ring
    // that must not cut through what is under the icon.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QSize pixels(static_cast<int>(std::lround(rect.width() * ratio)),
                       static_cast<int>(std::lround(rect.height() * ratio)));
    painter->drawImage(QRectF(rect), render(pixels, ratio, mode));
}

QPixmap MenuBarIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    return scaledPixmap(size, mode, state, 1.0);
}

QPixmap MenuBarIconEngine::scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                                        qreal scale)
{
    Q_UNUSED(state)
    // `size` is in device pixels already.
    if (size.isEmpty())
        return {};
    return QPixmap::fromImage(render(size, scale, mode));
}

QSize MenuBarIconEngine::actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state)
{
    Q_UNUSED(mode)
    Q_UNUSED(state)
    return size;
}

QList<QSize> MenuBarIconEngine::availableSizes(QIcon::Mode mode, QIcon::State state)
{
    Q_UNUSED(mode)
    Q_UNUSED(state)
    const int side = static_cast<int>(MenuBarIcon::kSide);
    return {QSize(side, side), QSize(2 * side, 2 * side)};
}

QIconEngine* MenuBarIconEngine::clone() const
{
    return new MenuBarIconEngine(m_icon);
}

QString MenuBarIconEngine::key() const
{
    return QStringLiteral("vespera.MenuBarIcon");
}

} // namespace vespera
