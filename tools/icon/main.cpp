// Writes the application icon for the desktop's icon theme: a scalable SVG and the usual
// PNG sizes, all drawn by the same painter the program uses.
//   vespera_icon <outdir>   writes <outdir>/scalable/apps/ID.svg and <outdir>/NxN/apps/ID.png

#include "ui/kit/AppIconView.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
#include <array>
#include <cstdio>

namespace {

const QString kIconName = QStringLiteral("app.vespera.Vespera");
constexpr std::array kPixelSizes{16, 22, 24, 32, 48, 64, 128, 256, 512};
// The drawing's frame inside the canvas: the outline's stroke is centred on the frame, so
// the frame leaves room for half of it, and a little air around.
constexpr qreal kFrameShare = 0.86;
constexpr int kSvgCanvas = 128;

void paintIcon(QPainter& painter, qreal canvas)
{
    const qreal frame = canvas * kFrameShare;
    const qreal margin = (canvas - frame) / 2;
    vespera::AppIconView::paint(painter, QPointF(margin, margin), frame);
}

bool writeSvg(const QString& path)
{
    QSvgGenerator svg;
    svg.setFileName(path);
    svg.setSize(QSize(kSvgCanvas, kSvgCanvas));
    svg.setViewBox(QRect(0, 0, kSvgCanvas, kSvgCanvas));
    svg.setTitle(QStringLiteral("Vespera"));
    QPainter painter;
    if (!painter.begin(&svg))
        return false;
    paintIcon(painter, kSvgCanvas);
    return painter.end();
}

bool writePng(const QString& path, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintIcon(painter, size);
    painter.end();
    return image.save(path);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() != 1) {
        std::fprintf(stderr, "usage: vespera_icon <outdir>\n");
        return 2;
    }
    const QDir out(args.first());
    int failures = 0;
    const QString scalable = QStringLiteral("scalable/apps");
    if (!out.mkpath(scalable) || !writeSvg(out.filePath(scalable + '/' + kIconName + ".svg")))
        ++failures;
    for (const int size : kPixelSizes) {
        const QString dir = QStringLiteral("%1x%1/apps").arg(size);
        if (!out.mkpath(dir) || !writePng(out.filePath(dir + '/' + kIconName + ".png"), size))
            ++failures;
    }
    if (failures != 0)
        std::fprintf(stderr, "vespera_icon: %d file(s) could not be written\n", failures);
    return failures == 0 ? 0 : 1;
}
