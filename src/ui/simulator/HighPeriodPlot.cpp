#include "HighPeriodPlot.h"

#include "HighPeriodHistory.h"
#include "SimulatorCard.h"
#include "engine/KeyboardBrightnessController.h"
#include "ui/kit/ContinuousRoundedRect.h"
#include "ui/kit/OneLineText.h"
#include "ui/kit/VespBrand.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace vespera {

namespace {

using Controller = KeyboardBrightnessController;
using Phase = HighPeriodHistory::HoldPhase;

QColor withOpacity(QColor c, double opacity)
{
    c.setAlphaF(static_cast<float>(std::clamp(opacity, 0.0, 1.0)));
    return c;
}

QLinearGradient acrossPlot(const QRectF& rect, double opacity)
{
    QLinearGradient g(rect.topLeft(), rect.topRight());
    g.setColorAt(0, withOpacity(VespBrand::purple(), opacity));
    g.setColorAt(1, withOpacity(VespBrand::cyan(), opacity));
    return g;
}

QColor bandColor(Phase phase)
{
    return phase == Phase::up ? withOpacity(VespBrand::cyan(), HighPeriodPlot::kUpBandOpacity)
                              : withOpacity(VespBrand::purple(), HighPeriodPlot::kDownBandOpacity);
}

QColor markColor(float brightness)
{
    return brightness > 0 ? VespBrand::cyan() : VespBrand::lightPurple();
}

// Maps virtual time and high-period into the plot.
struct Scale {
    QRectF plot;
    double start;
    double span;
    int yMaximum;
    qreal x(double time) const { return plot.left() + (time - start) / span * plot.width(); }
    qreal y(int value) const
    {
        return plot.bottom() - static_cast<qreal>(value) / yMaximum * plot.height();
    }
};

// A reading holds until the next one, so the line steps instead of sloping.
template <typename Value>
QPainterPath stepPath(const std::vector<HighPeriodHistory::Sample>& samples, std::size_t first,
                      double end, const Scale& scale, Value value)
{
    QPainterPath path;
    for (std::size_t i = first; i < samples.size(); ++i) {
        const qreal x = scale.x(std::max(samples[i].time, scale.start));
        const qreal y = scale.y(value(samples[i]));
        if (i == first) {
            path.moveTo(x, y);
        } else {
            path.lineTo(x, path.currentPosition().y());
            path.lineTo(x, y);
        }
    }
    if (!path.isEmpty())
        path.lineTo(scale.x(end), path.currentPosition().y());
    return path;
}

} // namespace

int HighPeriodPlot::rangeFor(int level, int lastActiveLevel)
{
    if (level <= 0)
        level = lastActiveLevel;
    return level > Controller::maxSubMinimumLevel ? kFullRange : kSubMinimumRange;
}

HighPeriodPlot::HighPeriodPlot(HighPeriodHistory& history, KeyboardBrightnessController& controller,
                               QWidget* parent)
    : QWidget(parent)
    , m_history(history)
    , m_controller(controller)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    connect(&history, &HighPeriodHistory::sampled, this, qOverload<>(&QWidget::update));
    connect(&controller, &Controller::currentLevelChanged, this, &HighPeriodPlot::updateRange);
    connect(&controller, &Controller::lastActiveLevelChanged, this, &HighPeriodPlot::updateRange);
    m_yMaximum = rangeFor(controller.currentLevel(), controller.lastActiveLevel());
}

void HighPeriodPlot::updateRange()
{
    const int range = rangeFor(m_controller.currentLevel(), m_controller.lastActiveLevel());
    if (range == m_yMaximum)
        return;
    m_yMaximum = range;
    update();
    emit yMaximumChanged();
}

QRectF HighPeriodPlot::plotRect() const
{
    const QRectF inner = QRectF(rect()).adjusted(kPadding, kPadding, -kPadding, -kPadding);
    const qreal top = inner.top() + kHeaderHeight + kHeaderSpacing;
    const qreal left = inner.left() + kAxisLabelWidth + kAxisLabelGap;
    return {left, top, std::max(0.0, inner.right() - left),
            std::max(0.0, inner.bottom() - kTimeLabelHeight - top)};
}

void HighPeriodPlot::paintLegend(QPainter& p, const QRectF& header) const
{
    const QFont font = OneLineText::systemFont(kLegendPixelSize, QFont::Medium);
    enum class Swatch { reading, target, up, down, command };
    const std::pair<Swatch, QString> items[] = {
        {Swatch::reading, QStringLiteral("reading")},
        {Swatch::target, QStringLiteral("target")},
        {Swatch::up, QStringLiteral("hold, fading up")},
        {Swatch::down, QStringLiteral("hold, fading down")},
        {Swatch::command, QStringLiteral("command")},
    };
    // Laid out from the trailing edge, so the legend ends flush with the plot.
    qreal x = header.right();
    for (auto it = std::rbegin(items); it != std::rend(items); ++it) {
        const qreal width = OneLineText::naturalSize(it->second, font).width();
        x -= width;
        OneLineText::paint(p, {x, header.top(), width, header.height()}, Qt::AlignLeft, it->second,
                           font, VespBrand::mutedText());
        x -= kLegendSwatchGap + kLegendSwatchWidth;
        const QRectF swatch(x, header.center().y() - kLegendSwatchHeight / 2, kLegendSwatchWidth,
                            kLegendSwatchHeight);
        const qreal midY = swatch.center().y();
        switch (it->first) {
        case Swatch::reading:
            p.setPen(
                QPen(QBrush(acrossPlot(swatch, 1)), kReadingWidth, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(swatch.left(), midY), QPointF(swatch.right(), midY));
            break;
        case Swatch::target: {
            QPen pen(VespBrand::lightPurple(), kTargetWidth);
            pen.setDashPattern({kTargetDash / kTargetWidth, kTargetGap / kTargetWidth});
            p.setPen(pen);
            p.drawLine(QPointF(swatch.left(), midY), QPointF(swatch.right(), midY));
            break;
        }
        case Swatch::up:
        case Swatch::down:
            p.fillRect(swatch, bandColor(it->first == Swatch::up ? Phase::up : Phase::down));
            break;
        case Swatch::command: {
            const qreal cx = swatch.center().x();
            QPainterPath tick;
            tick.moveTo(cx - kMarkTickHalfWidth, swatch.top());
            tick.lineTo(cx + kMarkTickHalfWidth, swatch.top());
            tick.lineTo(cx, swatch.top() + kMarkTickHeight);
            tick.closeSubpath();
            p.fillPath(tick, VespBrand::cyan());
            break;
        }
        }
        x -= kLegendItemSpacing;
    }
}

void HighPeriodPlot::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    SimulatorCard::paint(p, rect());

    const QRectF inner = QRectF(rect()).adjusted(kPadding, kPadding, -kPadding, -kPadding);
    const QRectF header(inner.left(), inner.top(), inner.width(), kHeaderHeight);
    OneLineText::paint(
        p, header, Qt::AlignLeft,
        QStringLiteral("High-period, last %1 s").arg(static_cast<int>(HighPeriodHistory::window)),
        OneLineText::systemFont(kTitlePixelSize, QFont::DemiBold), VespBrand::text());
    paintLegend(p, header);

    const QRectF plot = plotRect();
    if (plot.isEmpty())
        return;
    const double now = m_history.now();
    const Scale scale{plot, now - HighPeriodHistory::window, HighPeriodHistory::window, m_yMaximum};
    const QFont axisFont = OneLineText::systemFont(kAxisPixelSize, QFont::Medium);

    // Grid and axis labels.
    const int yStep = m_yMaximum == kFullRange ? kFullGridStep : kSubMinimumGridStep;
    for (int v = 0; v <= m_yMaximum; v += yStep) {
        const qreal y = scale.y(v);
        p.setPen(QPen(VespBrand::border(), kGridWidth));
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        const QRectF label(inner.left(), y - kTimeLabelHeight / 2, kAxisLabelWidth,
                           kTimeLabelHeight);
        OneLineText::paint(p, label, Qt::AlignRight, QString::number(v), axisFont,
                           VespBrand::mutedText());
    }
    const int timeLines = static_cast<int>(HighPeriodHistory::window / kTimeGridStep);
    for (int k = 0; k <= timeLines; ++k) {
        const double ago = k * kTimeGridStep;
        const qreal x = scale.x(now - ago);
        p.setPen(QPen(VespBrand::border(), kGridWidth));
        p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        if (std::fmod(ago, kTimeLabelStep) != 0)
            continue;
        const QString text = k == 0 ? QStringLiteral("now")
                                    : QStringLiteral("\u2212%1 s").arg(static_cast<int>(ago));
        const qreal width = OneLineText::naturalSize(text, axisFont).width();
        const Qt::Alignment align = k == 0           ? Qt::AlignRight
                                    : k == timeLines ? Qt::AlignLeft
                                                     : Qt::AlignHCenter;
        const qreal left = align == Qt::AlignRight  ? x - width
                           : align == Qt::AlignLeft ? x
                                                    : x - width / 2;
        OneLineText::paint(p, {left, plot.bottom(), width, kTimeLabelHeight}, Qt::AlignLeft, text,
                           axisFont, VespBrand::mutedText());
    }

    const std::vector<HighPeriodHistory::Sample> samples = m_history.samples();
    // The first sample drawn is the last one taken before the window opens: it is what
    // the reading was at the window's leading edge.
    std::size_t first = 0;
    while (first + 1 < samples.size() && samples[first + 1].time <= scale.start)
        ++first;

    p.save();
    p.setClipRect(plot.adjusted(0, -kReadingHaloWidth, 0, 0));

    // The hold's halves, one band per run of samples in the same half.
    for (std::size_t i = first; i < samples.size();) {
        const Phase phase = samples[i].phase;
        std::size_t end = i + 1;
        while (end < samples.size() && samples[end].phase == phase)
            ++end;
        if (phase != Phase::none) {
            const double until = end < samples.size() ? samples[end].time : now;
            const qreal left = scale.x(std::max(samples[i].time, scale.start));
            p.fillRect(QRectF(left, plot.top(), scale.x(until) - left, plot.height()),
                       bandColor(phase));
        }
        i = end;
    }

    // Command marks: a faint line through the plot and a tick on top.
    for (const HighPeriodHistory::CommandMark& mark : m_history.marks()) {
        if (mark.time < scale.start)
            continue;
        const qreal x = scale.x(mark.time);
        const QColor color = markColor(mark.brightness);
        p.setPen(QPen(withOpacity(color, kMarkLineOpacity), kGridWidth));
        p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        QPainterPath tick;
        tick.moveTo(x - kMarkTickHalfWidth, plot.top());
        tick.lineTo(x + kMarkTickHalfWidth, plot.top());
        tick.lineTo(x, plot.top() + kMarkTickHeight);
        tick.closeSubpath();
        p.fillPath(tick, color);
    }

    QPen target(VespBrand::lightPurple(), kTargetWidth);
    target.setDashPattern({kTargetDash / kTargetWidth, kTargetGap / kTargetWidth});
    p.strokePath(stepPath(samples, first, now, scale,
                          [](const HighPeriodHistory::Sample& s) { return s.target; }),
                 target);

    const QPainterPath reading =
        stepPath(samples, first, now, scale,
                 [](const HighPeriodHistory::Sample& s) { return s.highPeriod; });
    p.strokePath(reading, QPen(QBrush(acrossPlot(plot, kReadingHaloOpacity)), kReadingHaloWidth,
                               Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.strokePath(reading, QPen(QBrush(acrossPlot(plot, 1)), kReadingWidth, Qt::SolidLine,
                               Qt::RoundCap, Qt::RoundJoin));
    p.restore();
}

} // namespace vespera
