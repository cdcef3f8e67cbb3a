#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <functional>
#include <vector>

class QWidget;

namespace vespera::shots {

using Scene = std::function<QImage()>;

struct Entry {
    QString name; // the PNG's file name without extension
    Scene scene;
};

// Every scene registered so far, in registration order.
const std::vector<Entry>& scenes();

// Registers a scene when the program starts. Each area's file defines one static
// Registration per scene:
//     const shots::Registration kPanel{"panel-dark", [] { ... return image; }};
class Registration {
public:
    Registration(QString name, Scene scene);
};

// The widget as drawn, at its current size: grab() at 1×, rendered at higher ratios.
QImage grab(QWidget& widget, qreal devicePixelRatio = 1.0);
// The image composited over a solid colour with a margin around it.
QImage onBackground(const QImage& image, const QColor& color, int margin = 0);
// Enlarged by an integer factor without smoothing, to look at single pixels.
QImage magnified(const QImage& image, int factor);
// Images side by side (or stacked), top- or left-aligned, with a gap between them.
QImage row(const std::vector<QImage>& images, int gap, const QColor& fill);
QImage column(const std::vector<QImage>& images, int gap, const QColor& fill);

} // namespace vespera::shots
