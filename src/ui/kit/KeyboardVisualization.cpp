/*
 * Lays out keys from a table of width multipliers, turns elapsed seconds into one glow value and
 * paints by blending cached layers. setElapsed() works out the glow and asks for a repaint of the
 * keys' area; paintEvent() then blends the layers at that glow, rebuilding them first if they are
 * missing or made for another pixel ratio. keyRects() and renderLayers() must walk rows() in the
 * same order, because rectangles and multipliers are matched by position.
 */
#include "KeyboardVisualization.h"

#include "AccessibleRole.h"
#include "AnimationCurves.h"
#include "GlowEffect.h"
#include "KeyCap.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace vespera {

namespace {

// One step of the cycle: from `start` seconds, ease in and out to `target` over
// `duration` seconds.
struct GlowStep {
    double start;
    double duration;
    double target;
};
// Steps must be sorted by start and must not overlap, since each one eases from the target of the
// one before. The last ends at 5.0 + 0.8 = 5.8 seconds at full glow, so the wrap at 6.2 shows no
// jump.
constexpr GlowStep kSteps[] = {
    {0.8, 1.2, KeyboardVisualization::kDimGlow},
    {2.2, 1.0, KeyboardVisualization::kVeryDimGlow},
    {5.0, 0.8, KeyboardVisualization::kFullGlow},
};

// Room around the keys for the blurred edge.
qreal edgeSpill()
{
    return GlowEffect::reach(KeyCap::kEdgeBlur) + KeyCap::kEdgeWidth / 2;
}

} // namespace

const std::vector<std::vector<double>>& KeyboardVisualization::rows()
{
    static const std::vector<std::vector<double>> layout = {
        {1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0},
        {1.3, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.3},
        {1.8, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.8},
    };
    return layout;
}

qreal KeyboardVisualization::rowWidth(std::size_t row)
{
    if (row >= rows().size())
        return 0;
    const std::vector<double>& keys = rows()[row];
    qreal width = 0;
    // The glow passed here is 0 because only the key's size is used.
    for (double m : keys)
        width += KeyCap(m, 0, kBaseKeyWidth).width();
    // Gaps lie only between keys: ten keys have nine, 27 in all. A row needs at least one key, as
    // the unsigned size minus one would wrap around.
    return width + kKeySpacing * static_cast<qreal>(keys.size() - 1);
}

QSizeF KeyboardVisualization::drawingSize()
{
    qreal widest = 0;
    for (std::size_t r = 0; r < rows().size(); ++r)
        widest = std::max(widest, rowWidth(r));
    const auto count = static_cast<qreal>(rows().size());
    return {widest, count * KeyCap::kHeight + (count - 1) * kRowSpacing};
}

std::vector<QRectF> KeyboardVisualization::keyRects(const QRectF& bounds)
{
    std::vector<QRectF> rects;
    const QSizeF drawing = drawingSize();
    qreal y = bounds.center().y() - drawing.height() / 2;
    for (std::size_t r = 0; r < rows().size(); ++r) {
        // Each row is centred on its own, so a narrower row is indented equally on both sides.
        qreal x = bounds.center().x() - rowWidth(r) / 2;
        for (double m : rows()[r]) {
            const QSizeF key = KeyCap(m, 0, kBaseKeyWidth).size();
            rects.emplace_back(QPointF(x, y), key);
            x += key.width() + kKeySpacing;
        }
        y += KeyCap::kHeight + kRowSpacing;
    }
    return rects;
}

// Walks the steps in order, carrying the value reached so far. At 8.3 seconds t is 2.1: the first
// step is over and leaves 0.4, the second has not begun, so the loop stops and 0.4 is held.
double KeyboardVisualization::glowPhaseAt(double seconds)
{
    // Negative times, NaN and infinity count as the start of the cycle; fmod of infinity would
    // give NaN.
    if (!std::isfinite(seconds) || seconds < 0)
        return kFullGlow;
    const double t = std::fmod(seconds, kCycleSeconds);
    double value = kFullGlow;
    for (const GlowStep& step : kSteps) {
        if (t < step.start)
            break;
        const double progress = (t - step.start) / step.duration;
        value = progress >= 1
                    ? step.target
                    : value + (step.target - value) * AnimationCurves::easeInOut(progress);
    }
    return value;
}

KeyboardVisualization::KeyboardVisualization(QWidget* parent)
    : QWidget(parent)
{
    AccessibleRole::markDecorative(this);
    setAttribute(Qt::WA_TranslucentBackground);
}

KeyboardVisualization::~KeyboardVisualization() = default;

void KeyboardVisualization::setElapsed(double seconds)
{
    const double phase = glowPhaseAt(seconds);
    // Exact comparison is enough: between steps the value is precisely the last target, so the
    // pauses cause neither repaints nor signals.
    if (phase == m_glowPhase)
        return;
    m_glowPhase = phase;
    // The widget is wider and taller than the keys; only they and their edges' blur change.
    update(keysArea());
    emit glowPhaseChanged();
}

QSize KeyboardVisualization::sizeHint() const
{
    const QSizeF drawing = drawingSize();
    // Rounded up and added on both sides, so the blur fits even when its reach is fractional.
    const qreal spill = std::ceil(edgeSpill());
    return {static_cast<int>(std::ceil(drawing.width() + 2 * spill)),
            static_cast<int>(std::ceil(drawing.height() + 2 * spill))};
}

QRect KeyboardVisualization::keysArea() const
{
    // Starts as a null rectangle, which a union ignores, so the widget's origin is not drawn into
    // the result.
    QRectF keys;
    for (const QRectF& key : keyRects(QRectF(rect())))
        keys |= key;
    const qreal spill = std::ceil(edgeSpill()) + 1;
    // Cut to the widget, which may be smaller than the keys and their blur.
    return keys.adjusted(-spill, -spill, spill, spill).toAlignedRect() & rect();
}

void KeyboardVisualization::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Clearing this one layer is enough: paintEvent() tests only it, and renderLayers() replaces
    // all three together.
    m_faces = {}; // drawn afresh at the new size
}

void KeyboardVisualization::renderLayers(qreal devicePixelRatio)
{
    // The layers are sized in device pixels and tagged with the ratio below, so painting on them
    // still uses widget coordinates.
    const QSize pixels = (QSizeF(size()) * devicePixelRatio).toSize();
    for (QImage* layer : {&m_faces, &m_fills, &m_edges}) {
        *layer = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        layer->setDevicePixelRatio(devicePixelRatio);
        layer->fill(Qt::transparent);
    }
    QPainter faces(&m_faces);
    QPainter fills(&m_fills);
    QPainter edges(&m_edges);
    for (QPainter* p : {&faces, &fills, &edges})
        p->setRenderHint(QPainter::Antialiasing);
    std::size_t index = 0;
    const std::vector<QRectF> rects = keyRects(QRectF(rect()));
    for (const std::vector<double>& row : rows()) {
        for (double m : row) {
            const QRectF r = rects[index++];
            // Drawn at full glow whatever the current phase; paintEvent() scales it down through
            // opacity, so the layers outlive glow changes.
            const KeyCap key(m, kFullGlow, kBaseKeyWidth);
            key.paintFace(faces, r);
            key.paintGlowFill(fills, r);
            key.paintGlowEdge(edges, r);
        }
    }
}

void KeyboardVisualization::paintEvent(QPaintEvent*)
{
    const qreal ratio = devicePixelRatioF();
    // The ratio can change without a resize, for example when the window moves to another screen.
    if (m_faces.isNull() || m_faces.devicePixelRatio() != ratio)
        renderLayers(ratio);
    QPainter p(this);
    p.drawImage(QPointF(0, 0), m_faces);
    // At a glow of 0 the faces alone are the picture. Otherwise the opacity set here applies to
    // both glow layers, but not to the faces already drawn.
    if (m_glowPhase > 0) {
        p.setOpacity(m_glowPhase);
        p.drawImage(QPointF(0, 0), m_fills);
        p.drawImage(QPointF(0, 0), m_edges);
    }
}

} // namespace vespera
