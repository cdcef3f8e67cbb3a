/*
 * Collects the scenes in one list and provides the image operations they share. Registration
 * objects append to the list during static initialisation, and scenes() hands it out for reading
 * once main runs. Images carry their device pixel ratio: grab() sets it and onBackground() keeps
 * it, while magnified(), row() and column() return images at ratio 1.
 */
#include "Shots.h"

#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace vespera::shots {

namespace {

// A function-local static exists from its first use, so registrations in other files work
// whichever file is initialised first. The order between files is therefore not fixed.
std::vector<Entry>& registry()
{
    static std::vector<Entry> entries;
    return entries;
}

QSize logicalSize(const QImage& image)
{
    return (QSizeF(image.size()) / image.devicePixelRatio()).toSize();
}

} // namespace

const std::vector<Entry>& scenes()
{
    return registry();
}

Registration::Registration(QString name, Scene scene)
{
    registry().push_back({std::move(name), std::move(scene)});
}

QImage grab(QWidget& widget, qreal devicePixelRatio)
{
    if (devicePixelRatio == 1.0)
        return widget.grab().toImage();
    const QSize pixels = (QSizeF(widget.size()) * devicePixelRatio).toSize();
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    // A new QImage holds uninitialised memory, and DrawChildren alone leaves out the window
    // background, so translucent parts keep this transparency.
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

QImage onBackground(const QImage& image, const QColor& color, int margin)
{
    const qreal ratio = image.devicePixelRatio();
    const QSize logical = logicalSize(image) + QSize(2 * margin, 2 * margin);
    QImage out((QSizeF(logical) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(ratio);
    out.fill(color);
    QPainter p(&out);
    p.drawImage(QPointF(margin, margin), image);
    return out;
}

QImage magnified(const QImage& image, int factor)
{
    QImage out = image.scaled(image.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    out.setDevicePixelRatio(1.0);
    return out;
}

namespace {

QImage stack(const std::vector<QImage>& images, int gap, const QColor& fill, bool across)
{
    int along = 0;
    int span = 0;
    for (const QImage& img : images) {
        const QSize s = logicalSize(img);
        along += across ? s.width() : s.height();
        span = std::max(span, across ? s.height() : s.width());
    }
    // Gaps lie only between images: widths 100 and 60 with gap 8 make 168, the second starting at
    // 108. The max keeps an empty list at 0 instead of -gap.
    along += gap * std::max(0, static_cast<int>(images.size()) - 1);
    QImage out(across ? QSize(along, span) : QSize(span, along),
               QImage::Format_ARGB32_Premultiplied);
    out.fill(fill);
    QPainter p(&out);
    // The result has ratio 1, so 2× images are scaled down into their logical size here.
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    int pos = 0;
    for (const QImage& img : images) {
        const QSize s = logicalSize(img);
        p.drawImage(QRect(across ? QPoint(pos, 0) : QPoint(0, pos), s), img);
        pos += (across ? s.width() : s.height()) + gap;
    }
    return out;
}

} // namespace

QImage row(const std::vector<QImage>& images, int gap, const QColor& fill)
{
    return stack(images, gap, fill, true);
}

QImage column(const std::vector<QImage>& images, int gap, const QColor& fill)
{
    return stack(images, gap, fill, false);
}

} // namespace vespera::shots
