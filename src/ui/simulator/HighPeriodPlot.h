#pragma once

#include <QRectF>
#include <QSize>
#include <QWidget>

namespace vespera {

class HighPeriodHistory;
class KeyboardBrightnessController;

// The driver's high-period over the last half minute: the reading as a line, the
// controller's target as a dashed line, the hold's upward and downward halves as shaded
// bands and every brightness command as a tick. The y axis shows the sub-minimum zone or
// the whole period, by the zone of the level. It repaints when the history takes a sample,
// so it stands still while the machine is at rest.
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

    QSize sizeHint() const override { return kPreferredSize; }
    QSize minimumSizeHint() const override { return kMinimumSize; }

signals:
    void yMaximumChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updateRange();
    void paintLegend(QPainter& painter, const QRectF& header) const;

    HighPeriodHistory& m_history;
    KeyboardBrightnessController& m_controller;
    int m_yMaximum = kSubMinimumRange;
};

} // namespace vespera
