// The high-period plot while a hold goes on: each new column repaints a strip, never the
// whole plot, and what the strips add up to is what a drawing from scratch shows.
#include "ui/simulator/HighPeriodPlot.h"

#include "common/SimMacParts.h"
#include "engine/KeyboardBrightnessController.h"
#include "platform/sim/SimulatedMac.h"
#include "ui/simulator/HighPeriodHistory.h"

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <gtest/gtest.h>

namespace vespera {
namespace {

// The regions of the paint events a widget receives.
class PaintRecorder : public QObject {
public:
    std::vector<QRegion> regions;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            regions.push_back(static_cast<QPaintEvent*>(event)->region());
        return false;
    }
};

qint64 paintedArea(const QRegion& region)
{
    qint64 sum = 0;
    for (const QRect& r : region)
        sum += qint64(r.width()) * r.height();
    return sum;
}

class HighPeriodPlotTest : public ::testing::Test {
protected:
    HighPeriodPlotTest()
    {
        plot.resize(plot.sizeHint());
        plot.show();
        QCoreApplication::processEvents();
    }

    // Moves the clock on by one sampling interval at a time, letting the plot paint.
    void run(double seconds)
    {
        const int steps = static_cast<int>(seconds / HighPeriodHistory::kSampleInterval);
        for (int i = 0; i < steps; ++i) {
            mac.advance(HighPeriodHistory::kSampleInterval);
            QCoreApplication::processEvents();
        }
    }

    sim::SimulatedMac mac;
    SimMacParts parts{mac};
    KeyboardBrightnessController controller{parts.platform(), parts.technique()};
    HighPeriodHistory history{mac, controller};
    HighPeriodPlot plot{history, controller};
};

// The plot tells Qt that nothing beneath it needs repainting; that holds only while its
// own drawing covers every pixel, the card's corners included.
TEST_F(HighPeriodPlotTest, PaintsEveryPixelItClaimsAsOpaque)
{
    ASSERT_TRUE(plot.testAttribute(Qt::WA_OpaquePaintEvent));
    run(2.0);
    QImage image(plot.size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    plot.render(&image, {}, {}, QWidget::DrawChildren);
    int seeThrough = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            seeThrough += qAlpha(image.pixel(x, y)) < 255 ? 1 : 0;
    EXPECT_EQ(seeThrough, 0);
}

TEST_F(HighPeriodPlotTest, ASampleRepaintsAStripNotThePlot)
{
    controller.setLevel(5);
    run(20.0);

    PaintRecorder recorder;
    plot.installEventFilter(&recorder);
    run(2.0);
    ASSERT_FALSE(recorder.regions.empty()) << "a hold moves the plot on";
    const qint64 whole = qint64(plot.contentRect().width()) * plot.contentRect().height();
    for (const QRegion& region : recorder.regions) {
        EXPECT_TRUE(plot.contentRect().contains(region.boundingRect()))
            << "the backdrop outside the data is never drawn again";
        EXPECT_LT(paintedArea(region), whole / 5);
    }
}

TEST_F(HighPeriodPlotTest, StripsAddUpToTheWholeDrawing)
{
    // Through a climb, a level change and a hold, drawn only piece by piece.
    controller.setLevel(3);
    run(8.0);
    controller.setLevel(8);
    run(25.0);

    const QRect content = plot.contentRect();
    const QImage shown =
        plot.screen()->grabWindow(plot.winId(), 0, 0, plot.width(), plot.height()).toImage();
    // A second plot, drawn from scratch at this moment.
    HighPeriodPlot other{history, controller};
    other.resize(plot.size());
    const QImage fresh = other.grab().toImage();
    ASSERT_EQ(shown.size(), fresh.size());
    int differing = 0;
    int worst = 0;
    for (int y = content.top(); y <= content.bottom(); ++y)
        for (int x = content.left(); x <= content.right(); ++x) {
            const QRgb a = shown.pixel(x, y);
            const QRgb b = fresh.pixel(x, y);
            const int d = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                    std::abs(qBlue(a) - qBlue(b))});
            worst = std::max(worst, d);
            differing += d > 8 ? 1 : 0;
        }
    // Antialiasing may differ by a shade where a stroke begins; a seam or a stale strip
    // shows as a line of pixels.
    EXPECT_LE(differing, 4) << "worst difference " << worst;
}

} // namespace
} // namespace vespera
