#include "HighPeriodPlot.h"

#include "HighPeriodHistory.h"
#include "SimulatorCard.h"
#include "engine/KeyboardBrightnessController.h"
#include "ui/kit/ContinuousRoundedRect.h"
#include "ui/kit/OneLineText.h"
#include "ui/kit/VespBrand.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <array>
#include <cmath>

namespace vespera {

namespace {

using Controller = KeyboardBrightnessController;
using Phase = HighPeriodHistory::HoldPhase;

// Replaces the colour's own alpha instead of scaling it; values outside 0 to 1 are clamped.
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

// Purple at the foot of the plot, cyan at its top: dim readings purple, bright ones cyan.
QLinearGradient upPlot(const QRectF& rect, double opacity)
{
    QLinearGradient g(rect.bottomLeft(), rect.topLeft());
    g.setColorAt(0, withOpacity(VespBrand::purple(), opacity));
    g.setColorAt(1, withOpacity(VespBrand::cyan(), opacity));
    return g;
}

// Every phase other than up gets the downward shade, so callers must leave out Phase::none
// themselves, as paintBands does.
QColor bandColor(Phase phase)
{
    return phase == Phase::up ? withOpacity(VespBrand::cyan(), HighPeriodPlot::kUpBandOpacity)
                              : withOpacity(VespBrand::purple(), HighPeriodPlot::kDownBandOpacity);
}

QColor markColor(float brightness)
{
    return brightness > 0 ? VespBrand::cyan() : VespBrand::lightPurple();
}

// A translucent fill of many rows is split among threads, whose wake-ups cost more than
// a strip's few pixels: it is filled a few rows at a time, each too few to split.
void fillInRows(QPainter& p, const QRect& area, const QColor& color)
{
    constexpr int rows = 64;
    for (int y = area.top(); y <= area.bottom(); y += rows)
        p.fillRect(QRect(area.left(), y, area.width(), std::min(rows, area.bottom() + 1 - y)),
                   color);
}

// Maps virtual time and high-period into the plot.
struct Scale {
    QRectF plot;
    // Time at the plot's left edge, on the same clock as the samples; span is the time from there
    // to the right edge.
    double start;
    double span;
    int yMaximum;
    qreal x(double time) const { return plot.left() + (time - start) / span * plot.width(); }
    // Widget y grows downwards, so values are measured up from the bottom: with yMaximum 25 and a
    // plot 198 pixels high, 5 lies 39.6 pixels above it. Nothing is clamped here; a value over
    // yMaximum lands above the plot and is left to the painter's clip.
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
        const qreal x = scale.x(samples[i].time);
        const qreal y = scale.y(value(samples[i]));
        if (i == first) {
            path.moveTo(x, y);
        } else {
            // First along at the old height, then straight up or down to the new one. Samples of 4
            // at time 1 and 6 at time 2, with end 3, give the corners (1,4), (2,4), (2,6), (3,6).
            path.lineTo(x, path.currentPosition().y());
            path.lineTo(x, y);
        }
    }
    if (!path.isEmpty())
        path.lineTo(scale.x(end), path.currentPosition().y());
    return path;
}

// Dashes along [a, b] laid on a fixed grid of period dash + gap from `anchor`, so a line
// drawn piece by piece, or scrolled, shows the same dashes.
void addDashes(QPainterPath& path, qreal a, qreal b, qreal anchor, qreal fixed, bool horizontal)
{
    const qreal period = HighPeriodPlot::kTargetDash + HighPeriodPlot::kTargetGap;
    if (b < a)
        std::swap(a, b);
    // Starts at the grid dash at or before a, then cuts each dash to [a, b]. With a period of 7
    // and anchor 0, the stretch 10 to 20 starts at 7 and yields 10 to 11 and 14 to 18.
    for (qreal start = anchor + std::floor((a - anchor) / period) * period; start < b;
         start += period) {
        const qreal from = std::max(start, a);
        const qreal to = std::min(start + HighPeriodPlot::kTargetDash, b);
        // The first grid dash may end before a, when a falls in a gap; it would otherwise come out
        // with a negative length.
        if (to <= from)
            continue;
        path.moveTo(horizontal ? QPointF(from, fixed) : QPointF(fixed, from));
        path.lineTo(horizontal ? QPointF(to, fixed) : QPointF(fixed, to));
    }
}

// The target as a dashed step line, its dashes standing still on the data.
QPainterPath dashedSteps(const std::vector<HighPeriodHistory::Sample>& samples, double end,
                         const Scale& scale)
{
    QPainterPath path;
    // Time zero moves left together with the samples, so dashes counted from it keep their place
    // on the data whichever sample the path begins with. The risers count from the plot's bottom
    // instead, which does not move.
    const qreal anchor = scale.x(0);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const qreal x = scale.x(samples[i].time);
        const qreal y = scale.y(samples[i].target);
        // A riser is added only where the target changes. The first sample has no predecessor here
        // and gets none, so a caller passing part of the history must start it left of the area it
        // shows.
        if (i > 0 && samples[i - 1].target != samples[i].target)
            addDashes(path, scale.y(samples[i - 1].target), y, scale.plot.bottom(), x, false);
        const qreal next = i + 1 < samples.size() ? scale.x(samples[i + 1].time) : scale.x(end);
        addDashes(path, x, next, anchor, y, true);
    }
    return path;
}

} // namespace

// Level 0 or below is judged by the last active level: off after level 14 keeps the full range,
// off after level 3 the sub-minimum one.
int HighPeriodPlot::rangeFor(int level, int lastActiveLevel)
{
    if (level <= 0)
        level = lastActiveLevel;
    return level > Controller::kMaxSubMinimumLevel ? kFullRange : kSubMinimumRange;
}

HighPeriodPlot::HighPeriodPlot(HighPeriodHistory& history, KeyboardBrightnessController& controller,
                               QWidget* parent)
    : QWidget(parent)
    , m_history(history)
    , m_controller(controller)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The backdrop covers every pixel, the card's corners included.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&history, &HighPeriodHistory::sampled, this, &HighPeriodPlot::follow);
    connect(&controller, &Controller::currentLevelChanged, this, &HighPeriodPlot::updateRange);
    connect(&controller, &Controller::lastActiveLevelChanged, this, &HighPeriodPlot::updateRange);
    // Set directly and not through updateRange, so construction emits no yMaximumChanged.
    m_yMaximum = rangeFor(controller.currentLevel(), controller.lastActiveLevel());
}

void HighPeriodPlot::updateRange()
{
    const int range = rangeFor(m_controller.currentLevel(), m_controller.lastActiveLevel());
    if (range == m_yMaximum)
        return;
    m_yMaximum = range;
    redrawAll();
    emit yMaximumChanged();
}

// Takes padding, header, axis labels and time labels off the widget. At 860 by 280 the plot starts
// at (58, 48) and measures 786 by 198. A widget too small for them gets a width or height of 0,
// never a negative one.
QRectF HighPeriodPlot::plotRect() const
{
    const QRectF inner = QRectF(rect()).adjusted(kPadding, kPadding, -kPadding, -kPadding);
    const qreal top = inner.top() + kHeaderHeight + kHeaderSpacing;
    const qreal left = inner.left() + kAxisLabelWidth + kAxisLabelGap;
    return {left, top, std::max(0.0, inner.right() - left),
            std::max(0.0, inner.bottom() - kTimeLabelHeight - top)};
}

QRect HighPeriodPlot::contentRect() const
{
    const QRectF plot = plotRect();
    if (plot.isEmpty())
        return {};
    // Rounded outwards to whole pixels, since scrolling, clipping and the ring all work on integer
    // rectangles, then cut to the widget.
    return plot.adjusted(0, -kReadingHaloWidth, 0, 0).toAlignedRect() & rect();
}

double HighPeriodPlot::pixelsPerSecond() const
{
    return plotRect().width() / HighPeriodHistory::kWindow;
}

// Columns are counted from time zero and not from the left edge, so the same time gives the same
// column for as long as the plot keeps its width. At 26.2 pixels per second, time 10 is column
// 262.
qint64 HighPeriodPlot::columnAt(double time) const
{
    return static_cast<qint64>(std::floor(time * pixelsPerSecond()));
}

// Lags the history's clock by less than one pixel's worth of time after each update of m_column.
// Going back from the whole column keeps every scroll a whole number of pixels. A plot without
// width has no columns and falls back to the clock.
double HighPeriodPlot::shownTime() const
{
    const double pps = pixelsPerSecond();
    return pps > 0 ? static_cast<double>(m_column) / pps : m_history.now();
}

void HighPeriodPlot::redrawAll()
{
    m_column = columnAt(m_history.now());
    m_drawnMark = m_history.lastCommand() ? m_history.lastCommand()->time : 0;
    update();
}

// Areas around the vertical grid lines, in content height, a little wider than the lines to take
// in antialiasing: a line at x 700 gives the columns 698 to 702.
std::vector<QRect> HighPeriodPlot::fixedGridLines() const
{
    const QRectF plot = plotRect();
    const QRect content = contentRect();
    std::vector<QRect> lines;
    const int count = static_cast<int>(HighPeriodHistory::kWindow / kTimeGridStep);
    for (int k = 0; k <= count; ++k) {
        const qreal x =
            plot.right() - k * kTimeGridStep / HighPeriodHistory::kWindow * plot.width();
        const int left = static_cast<int>(std::floor(x - kGridWidth)) - 1;
        lines.emplace_back(left, content.top(), static_cast<int>(2 * kGridWidth) + 3,
                           content.height());
    }
    return lines;
}

void HighPeriodPlot::follow()
{
    const QRect content = contentRect();
    if (!isVisible() || content.isEmpty()) {
        m_column = columnAt(m_history.now());
        return;
    }
    const double pps = pixelsPerSecond();
    const double shownBefore = shownTime();
    // The earliest time whose drawing may have changed: new data, or the time coming in.
    double from = shownBefore;
    const HighPeriodHistory::Sample& latest = m_history.latest();
    from = std::min(from, latest.time);
    if (const auto mark = m_history.lastCommand(); mark && mark->time > m_drawnMark) {
        from = std::min(from, mark->time);
        m_drawnMark = mark->time;
    }

    const qint64 column = columnAt(m_history.now());
    const qint64 shift = column - m_column;
    if (shift < 0 || shift >= content.width()) {
        redrawAll();
        return;
    }
    if (shift > 0) {
        m_column = column;
        // The data moves left; the grid stays put, so its lines are drawn again where
        // the scroll took them and where they belong.
        scroll(static_cast<int>(-shift), 0, content);
        QRegion grid;
        for (const QRect& line : fixedGridLines())
            grid += line | line.translated(static_cast<int>(-shift), 0);
        update(grid & content);
    }
    if (from >= shownTime())
        return; // the newest data lies past the right edge until the next column
    const qreal x = content.right() + 1 - (shownTime() - from) * pps;
    const int left = std::max(content.left(), static_cast<int>(std::floor(x - kReach)));
    update(QRect(QPoint(left, content.top()), content.bottomRight()));
}

void HighPeriodPlot::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    redrawAll();
}

void HighPeriodPlot::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    redrawAll();
}

void HighPeriodPlot::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        update();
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
    // Goes through the items backwards because x runs from right to left: text, gap, swatch, then
    // the space to the next item. On screen they still read in the order of the array.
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
            // Qt measures dash patterns in pen widths, so 4 pixels become about 2.67 units of the
            // 1.5 pixel pen.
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

void HighPeriodPlot::paintBackdrop(QPainter& p, const QRect& area) const
{
    // The window's own background shows in the card's corners.
    p.fillRect(area, VespBrand::background());
    SimulatorCard::paint(p, rect());

    // The words and labels lie outside the plotted data: a strip of it needs none of them.
    const bool words = !contentRect().contains(area);
    const QRectF inner = QRectF(rect()).adjusted(kPadding, kPadding, -kPadding, -kPadding);
    const QRectF header(inner.left(), inner.top(), inner.width(), kHeaderHeight);
    if (words) {
        OneLineText::paint(p, header, Qt::AlignLeft,
                           QStringLiteral("High-period, last %1 s")
                               .arg(static_cast<int>(HighPeriodHistory::kWindow)),
                           OneLineText::systemFont(kTitlePixelSize, QFont::DemiBold),
                           VespBrand::text());
        paintLegend(p, header);
    }

    const QRectF plot = plotRect();
    if (plot.isEmpty())
        return;
    const QFont axisFont = OneLineText::systemFont(kAxisPixelSize, QFont::Medium);
    // A line drawn only where it comes near what is painted; that leaves the pixels as
    // they are.
    const QRectF near = QRectF(area).adjusted(-2, -2, 2, 2);
    const int yStep = m_yMaximum == kFullRange ? kFullGridStep : kSubMinimumGridStep;
    for (int v = 0; v <= m_yMaximum; v += yStep) {
        const qreal y = plot.bottom() - static_cast<qreal>(v) / m_yMaximum * plot.height();
        if (y >= near.top() && y <= near.bottom()) {
            p.setPen(QPen(VespBrand::border(), kGridWidth));
            p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        }
        if (!words)
            continue;
        const QRectF label(inner.left(), y - kTimeLabelHeight / 2, kAxisLabelWidth,
                           kTimeLabelHeight);
        OneLineText::paint(p, label, Qt::AlignRight, QString::number(v), axisFont,
                           VespBrand::mutedText());
    }
    const int timeLines = static_cast<int>(HighPeriodHistory::kWindow / kTimeGridStep);
    for (int k = 0; k <= timeLines; ++k) {
        const double ago = k * kTimeGridStep;
        const qreal x = plot.right() - ago / HighPeriodHistory::kWindow * plot.width();
        if (x >= near.left() && x <= near.right()) {
            p.setPen(QPen(VespBrand::border(), kGridWidth));
            p.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
        }
        if (!words || std::fmod(ago, kTimeLabelStep) != 0)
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
}

void HighPeriodPlot::paintBands(QPainter& p, const QRect& area,
                                const std::vector<HighPeriodHistory::Sample>& samples, double from,
                                double to) const
{
    const QRectF plot = plotRect();
    const int top = plot.toAlignedRect().top();
    const double now = shownTime();
    const Scale scale{plot, now - HighPeriodHistory::kWindow, HighPeriodHistory::kWindow,
                      m_yMaximum};
    const auto after = [](double time, const HighPeriodHistory::Sample& s) {
        return time < s.time;
    };
    auto it = std::upper_bound(samples.begin(), samples.end(), std::max(from, scale.start), after);
    if (it != samples.begin())
        --it;
    // One run of samples in the same half makes one band, its edges on whole pixels.
    while (it != samples.end() && it->time <= std::min(to, now)) {
        const Phase phase = it->phase;
        auto next = it + 1;
        while (next != samples.end() && next->phase == phase)
            ++next;
        if (phase != Phase::none) {
            const double until = next != samples.end() ? std::min(next->time, now) : now;
            const int left =
                static_cast<int>(std::lround(scale.x(std::max(it->time, scale.start))));
            const int right = static_cast<int>(std::lround(scale.x(until)));
            const QRect band(left, top, right - left, static_cast<int>(plot.height()));
            fillInRows(p, band & area, bandColor(phase));
        }
        it = next;
    }
}

// Draws marks, then target, then reading, so the reading ends up on top. It sets no clip of its
// own: lines may run past [from, to] to the neighbouring samples, and renderData's clip cuts them.
void HighPeriodPlot::paintData(QPainter& p, const std::vector<HighPeriodHistory::Sample>& samples,
                               const std::vector<HighPeriodHistory::CommandMark>& marks,
                               double from, double to) const
{
    const QRectF plot = plotRect();
    const double now = shownTime();
    const Scale scale{plot, now - HighPeriodHistory::kWindow, HighPeriodHistory::kWindow,
                      m_yMaximum};
    // Samples newer than the shown column wait until the right edge reaches them.
    to = std::min(to, now);
    // Only the samples that bear on [from, to]: the last one taken before `from` tells
    // what the reading was there.
    const auto after = [](double time, const HighPeriodHistory::Sample& s) {
        return time < s.time;
    };
    auto begin = std::upper_bound(samples.begin(), samples.end(), from, after);
    if (begin != samples.begin())
        --begin;
    const auto end = std::upper_bound(begin, samples.end(), to, after);
    const std::size_t first = static_cast<std::size_t>(begin - samples.begin());
    const std::size_t last = static_cast<std::size_t>(end - samples.begin());
    const std::vector<HighPeriodHistory::Sample> shown(samples.begin() + first,
                                                       samples.begin() + last);
    if (shown.empty())
        return;

    // Command marks: a faint line through the plot and a tick on top.
    const double margin = kReach / std::max(1e-9, plot.width() / HighPeriodHistory::kWindow);
    for (const HighPeriodHistory::CommandMark& mark : marks) {
        if (mark.time < from - margin || mark.time > to + margin)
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

    // A step's line runs on to the next sample, or to the right edge for the newest.
    const double lineEnd = last < samples.size() ? samples[last].time : now;
    // The path already consists of separate dashes, hence the solid pen; a square or round cap
    // would lengthen each dash into its gap.
    p.strokePath(dashedSteps(shown, std::min(lineEnd, now), scale),
                 QPen(VespBrand::lightPurple(), kTargetWidth, Qt::SolidLine, Qt::FlatCap));

    // The reading's colour follows its value, so a scrolled drawing keeps its colours.
    const QPainterPath reading =
        stepPath(shown, 0, std::min(lineEnd, now), scale,
                 [](const HighPeriodHistory::Sample& s) { return s.highPeriod; });
    // The wide, faint halo goes first so that the sharp line lies over it.
    p.strokePath(reading, QPen(QBrush(upPlot(plot, kReadingHaloOpacity)), kReadingHaloWidth,
                               Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.strokePath(reading, QPen(QBrush(upPlot(plot, 1)), kReadingWidth, Qt::SolidLine, Qt::RoundCap,
                               Qt::RoundJoin));
}

void HighPeriodPlot::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRect content = contentRect();
    const double pps = pixelsPerSecond();
    const double now = shownTime();
    const bool plotted = !content.isEmpty() && pps > 0;
    const std::vector<HighPeriodHistory::Sample> samples =
        plotted ? m_history.samples() : std::vector<HighPeriodHistory::Sample>();
    const std::vector<HighPeriodHistory::CommandMark> marks =
        plotted ? m_history.marks() : std::vector<HighPeriodHistory::CommandMark>();
    const qreal right = content.right() + 1;
    // Rectangle by rectangle, each with only what reaches into it: a strip the plot moved
    // on by is the grid, a band and the data of a few samples.
    for (const QRect& dirty : event->region()) {
        p.setClipRect(dirty);
        paintBackdrop(p, dirty);
        const QRect area = dirty & content;
        if (area.isEmpty() || samples.empty())
            continue;
        p.setClipRect(area);
        paintBands(p, area, samples, now - (right - area.left() + 1) / pps,
                   now - (right - area.right() - 2) / pps);
        paintData(p, samples, marks, now - (right - area.left() + kReach) / pps,
                  now - (right - area.right() - 1 - kReach) / pps);
    }
}

} // namespace vespera
