#pragma once

#include "HighPeriodHistory.h"

#include <QRectF>
#include <QSize>
#include <QWidget>
#include <vector>

namespace vespera {

class KeyboardBrightnessController;

// The driver's high-period over the last half minute: the reading as a line, the
// controller's target as a dashed line, the hold's upward and downward halves as shaded
// bands and every brightness command as a tick. The y axis shows the sub-minimum zone or
// the whole period, by the zone of the level.
//
// Drawing costs little while a hold goes on, and keeps no image of its own: the plotted
// time stands on whole pixel columns, and when a sample moves it on by a column the
// plotted area is scrolled on the window and only the strip that came in (and the fixed
// grid lines the scroll moved) is painted afresh, with only the grid lines, bands and
// samples that reach into it. The widget paints every pixel it covers, so nothing beneath
// it is repainted. It stands still while the machine is at rest.
class HighPeriodPlot : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int yMaximum READ yMaximum NOTIFY yMaximumChanged)

public:
    static constexpr int kSubMinimumRange = 25;
    static constexpr int kFullRange = 960;
    static constexpr int kSubMinimumGridStep = 5;
    static constexpr int kFullGridStep = 240;
    static constexpr double kTimeGridStep = 5.0;
    static constexpr double kTimeLabelStep = 10.0;

    static constexpr qreal kPadding = 16;
    static constexpr qreal kHeaderHeight = 20;
    static constexpr qreal kHeaderSpacing = 12;
    static constexpr qreal kAxisLabelWidth = 34;
    static constexpr qreal kAxisLabelGap = 8;
    static constexpr qreal kTimeLabelHeight = 18;
    static constexpr int kTitlePixelSize = 13;
    static constexpr int kLegendPixelSize = 11;
    static constexpr int kAxisPixelSize = 10;
    static constexpr qreal kLegendSwatchWidth = 18;
    static constexpr qreal kLegendSwatchHeight = 10;
    static constexpr qreal kLegendItemSpacing = 16;
    static constexpr qreal kLegendSwatchGap = 6;
    static constexpr qreal kGridWidth = 1;
    static constexpr qreal kReadingWidth = 2;
    static constexpr qreal kReadingHaloWidth = 7;
    static constexpr double kReadingHaloOpacity = 0.22;
    static constexpr qreal kTargetWidth = 1.5;
    static constexpr qreal kTargetDash = 4;
    static constexpr qreal kTargetGap = 3;
    static constexpr double kUpBandOpacity = 0.20;
    static constexpr double kDownBandOpacity = 0.16;
    static constexpr qreal kMarkTickHeight = 7;
    static constexpr qreal kMarkTickHalfWidth = 3.5;
    static constexpr double kMarkLineOpacity = 0.30;
    // How far a drawn item reaches beside its time: the halo's half width, a tick's half
    // width, and a pixel for antialiasing.
    static constexpr qreal kReach = 6;
    static constexpr QSize kPreferredSize{860, 280};
    static constexpr QSize kMinimumSize{420, 200};

    // The top of the y axis: the sub-minimum zone for levels 1 to 10, the whole period for
    // the standard levels; off keeps the zone of the level it was turned off from.
    static int rangeFor(int level, int lastActiveLevel);

    HighPeriodPlot(HighPeriodHistory& history, KeyboardBrightnessController& controller,
                   QWidget* parent = nullptr);

    int yMaximum() const { return m_yMaximum; }
    // Where the samples are drawn, in this widget's coordinates.
    QRectF plotRect() const;
    // What the plotted data covers: the plot and the halo's room above it.
    QRect contentRect() const;
    // The time the right edge of the plot shows: the latest whole pixel column.
    double shownTime() const;

    QSize sizeHint() const override { return kPreferredSize; }
    QSize minimumSizeHint() const override { return kMinimumSize; }

signals:
    void yMaximumChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateRange();
    void follow();
    void redrawAll();
    double pixelsPerSecond() const;
    qint64 columnAt(double time) const;
    std::vector<QRect> fixedGridLines() const;
    // The card, grid, words and labels within `area` (the painter's clip).
    void paintBackdrop(QPainter& painter, const QRect& area) const;
    void paintLegend(QPainter& painter, const QRectF& header) const;
    // Shades the bands between two times within `area`.
    void paintBands(QPainter& painter, const QRect& area,
                    const std::vector<HighPeriodHistory::Sample>& samples, double from,
                    double to) const;
    void paintData(QPainter& painter, const std::vector<HighPeriodHistory::Sample>& samples,
                   const std::vector<HighPeriodHistory::CommandMark>& marks, double from,
                   double to) const;

    HighPeriodHistory& m_history;
    KeyboardBrightnessController& m_controller;
    int m_yMaximum = kSubMinimumRange;
    // The column the right edge shows, in pixels since the clock's zero.
    qint64 m_column = 0;
    // The newest command mark already drawn: one noted late is drawn where it belongs.
    double m_drawnMark = 0;
};

} // namespace vespera
