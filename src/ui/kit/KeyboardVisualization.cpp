#include "KeyboardVisualization.h"

#include "AccessibleRole.h"
#include "AnimationCurves.h"
#include "GlowEffect.h"
#include "KeyCap.h"

#include <QPainter>
#include <QVariantAnimation>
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
    for (double m : keys)
        width += KeyCap(m, 0, kBaseKeyWidth).width();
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

double KeyboardVisualization::glowPhaseAt(double seconds)
{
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
    , m_cycle(new QVariantAnimation(this))
{
    AccessibleRole::markDecorative(this);
    setAttribute(Qt::WA_TranslucentBackground);
    m_cycle->setStartValue(0.0);
    m_cycle->setEndValue(kCycleSeconds);
    m_cycle->setDuration(static_cast<int>(std::lround(kCycleSeconds * 1000)));
    m_cycle->setLoopCount(-1);
    connect(m_cycle, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setElapsed(value.toDouble()); });
}

KeyboardVisualization::~KeyboardVisualization()
{
    m_cycle->stop();
}

void KeyboardVisualization::setElapsed(double seconds)
{
    const double phase = glowPhaseAt(seconds);
    if (phase == m_glowPhase)
        return;
    m_glowPhase = phase;
    update();
    emit glowPhaseChanged();
}

bool KeyboardVisualization::isAnimating() const
{
    return m_cycle->state() == QAbstractAnimation::Running;
}

QSize KeyboardVisualization::sizeHint() const
{
    const QSizeF drawing = drawingSize();
    const qreal spill = std::ceil(edgeSpill());
    return {static_cast<int>(std::ceil(drawing.width() + 2 * spill)),
            static_cast<int>(std::ceil(drawing.height() + 2 * spill))};
}

void KeyboardVisualization::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_cycle->state() == QAbstractAnimation::Paused) {
        m_cycle->resume();
    } else if (m_cycle->state() == QAbstractAnimation::Stopped) {
        setElapsed(0);
        m_cycle->start();
    }
}

void KeyboardVisualization::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A hidden drawing costs nothing; it picks up where it left off when shown again.
    if (m_cycle->state() == QAbstractAnimation::Running)
        m_cycle->pause();
}

const QImage& KeyboardVisualization::edgeAtFullGlow(qreal keyWidth, qreal devicePixelRatio)
{
    if (devicePixelRatio != m_cacheRatio) {
        m_edgeCache.clear();
        m_cacheRatio = devicePixelRatio;
    }
    const int key = static_cast<int>(std::lround(keyWidth * 100));
    auto found = m_edgeCache.find(key);
    if (found != m_edgeCache.end())
        return *found;

    const qreal spill = std::ceil(edgeSpill());
    const QSizeF size(keyWidth + 2 * spill, KeyCap::kHeight + 2 * spill);
    QImage image((size * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(devicePixelRatio);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        const KeyCap full(keyWidth / kBaseKeyWidth, KeyboardVisualization::kFullGlow,
                          kBaseKeyWidth);
        full.paintGlowEdge(p, QRectF(QPointF(spill, spill), full.size()));
    }
    return *m_edgeCache.insert(key, image);
}

void KeyboardVisualization::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal spill = std::ceil(edgeSpill());
    std::size_t index = 0;
    const std::vector<QRectF> rects = keyRects(QRectF(rect()));
    for (const std::vector<double>& row : rows()) {
        for (double m : row) {
            const QRectF r = rects[index++];
            const KeyCap key(m, m_glowPhase, kBaseKeyWidth);
            key.paintFace(p, r);
            key.paintGlowFill(p, r);
            if (m_glowPhase > 0) {
                p.setOpacity(m_glowPhase);
                p.drawImage(r.topLeft() - QPointF(spill, spill),
                            edgeAtFullGlow(r.width(), devicePixelRatioF()));
                p.setOpacity(1);
            }
        }
    }
}

} // namespace vespera
