/*
 * Checks the onboarding keyboard from its layout numbers up to the pixels and paint events of the
 * widget. Row multipliers give the key rectangles, KeyCap draws a single key at a given glow, and
 * the elapsed time sets the glow for all keys. The later tests join these: the widget's picture
 * must match keys painted one by one, and a change of glow must repaint only the area the keys
 * cover. Time is set by hand through setElapsed, so no test waits for a clock.
 */
#include "ui/kit/KeyboardVisualization.h"

#include "common/ParamNames.h"
#include "ui/kit/KeyCap.h"
#include "ui/kit/VespBrand.h"

#include <QCoreApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QSignalSpy>
#include <gtest/gtest.h>

using vespera::KeyboardVisualization;
using vespera::KeyCap;

TEST(KeyboardVisualization, RowsAreTenNineAndEightKeysOfTheGivenWidths)
{
    struct Row {
        std::size_t keys;
        double width;
        double outer; // the first and last key's multiplier
    };
    // Widths follow from 30-point keys with gaps of 3: 10 * 30 + 9 * 3 = 327, then 7 * 30 + 2 * 39
    // + 8 * 3 = 312, and 6 * 30 + 2 * 54 + 7 * 3 = 309.
    const Row expected[] = {{10, 327, 1.0}, {9, 312, 1.3}, {8, 309, 1.8}};
    ASSERT_EQ(KeyboardVisualization::rows().size(), 3u);
    for (std::size_t r = 0; r < 3; ++r) {
        const auto& row = KeyboardVisualization::rows()[r];
        EXPECT_EQ(row.size(), expected[r].keys) << "row " << r;
        EXPECT_DOUBLE_EQ(row.front(), expected[r].outer);
        EXPECT_DOUBLE_EQ(row.back(), expected[r].outer);
        for (std::size_t k = 1; k + 1 < row.size(); ++k)
            EXPECT_DOUBLE_EQ(row[k], 1.0);
        EXPECT_NEAR(KeyboardVisualization::rowWidth(r), expected[r].width, 1e-9);
    }
    // A row index past the last row gives 0 instead of failing.
    EXPECT_EQ(KeyboardVisualization::rowWidth(3), 0);
    EXPECT_NEAR(KeyboardVisualization::drawingSize().width(), 327, 1e-9);
    // Three keys of 32 and two gaps of 4 make 104.
    EXPECT_NEAR(KeyboardVisualization::drawingSize().height(), 104, 1e-9);
}

TEST(KeyboardVisualization, KeysAreCentredRowsWithTheirGaps)
{
    const QRectF bounds(0, 0, 400, 140);
    const std::vector<QRectF> keys = KeyboardVisualization::keyRects(bounds);
    // The list is flat, row after row: 10 + 9 + 8 keys, so the second row starts at index 10 and
    // the third at 19.
    ASSERT_EQ(keys.size(), 27u);
    // First key of each row: rows centred, 4 points apart, the drawing centred vertically.
    EXPECT_NEAR(keys[0].left(), (400 - 327) / 2.0, 1e-9);
    EXPECT_NEAR(keys[0].top(), (140 - 104) / 2.0, 1e-9);
    EXPECT_NEAR(keys[10].left(), (400 - 312) / 2.0, 1e-9);
    EXPECT_NEAR(keys[10].top(), keys[0].bottom() + 4, 1e-9);
    EXPECT_NEAR(keys[19].left(), (400 - 309) / 2.0, 1e-9);
    EXPECT_NEAR(keys[19].top(), keys[10].bottom() + 4, 1e-9);
    // Keys in a row are 3 points apart.
    EXPECT_NEAR(keys[11].left(), keys[10].right() + 3, 1e-9);
    // The last key ends exactly one row width after the row's first key, so widths and gaps along
    // the whole row add up.
    EXPECT_NEAR(keys[26].right(), keys[19].left() + 309, 1e-9);
}

TEST(KeyCap, WidthFollowsTheMultiplierAndHeightIsFixed)
{
    const struct {
        double multiplier;
        double width;
    } cases[] = {{1.0, 30}, {1.3, 39}, {1.8, 54}};
    for (const auto& c : cases) {
        const KeyCap key(c.multiplier, 1.0, 30);
        EXPECT_NEAR(key.width(), c.width, 1e-9) << c.multiplier;
        EXPECT_DOUBLE_EQ(key.size().height(), 32);
    }
}

TEST(KeyCap, GlowOpacitiesScaleWithIntensity)
{
    const struct {
        double intensity;
        double fillPurple, fillCyan, edgePurple, edgeCyan;
    } cases[] = {
        {1.0, 0.5, 0.4, 0.6, 0.5},
        {0.4, 0.2, 0.16, 0.24, 0.2},
        {0.0, 0, 0, 0, 0},
        {7.0, 0.5, 0.4, 0.6, 0.5}, // out of range: clamped to full
    };
    // Each opacity is its full value times the intensity: at 0.4 the fill's purple is 0.5 * 0.4 =
    // 0.2 and the edge's is 0.6 * 0.4 = 0.24. An intensity of 7.0 counts as 1.0.
    for (const auto& c : cases) {
        const KeyCap key(1.0, c.intensity, 30);
        const QGradientStops fill = key.glowFill().stops();
        const QGradientStops edge = key.glowEdge().stops();
        ASSERT_EQ(fill.size(), 2);
        ASSERT_EQ(edge.size(), 2);
        EXPECT_NEAR(fill.first().second.alphaF(), c.fillPurple, 1e-3) << c.intensity;
        EXPECT_NEAR(fill.last().second.alphaF(), c.fillCyan, 1e-3) << c.intensity;
        EXPECT_NEAR(edge.first().second.alphaF(), c.edgePurple, 1e-3) << c.intensity;
        EXPECT_NEAR(edge.last().second.alphaF(), c.edgeCyan, 1e-3) << c.intensity;
        EXPECT_EQ(fill.first().second.rgb(), vespera::VespBrand::purple().rgb());
        EXPECT_EQ(fill.last().second.rgb(), vespera::VespBrand::cyan().rgb());
    }
}

TEST(KeyCap, WithoutGlowOnlyTheFaceShows)
{
    QImage unlit(40, 40, QImage::Format_ARGB32_Premultiplied);
    unlit.fill(Qt::transparent);
    QImage lit = unlit;
    {
        QPainter p(&unlit);
        // Placed at (5, 4), the 30 by 32 key spans x from 5 to 35 and y from 4 to 36, so pixel
        // (20, 20) is its middle and column 4 lies just outside its left edge.
        KeyCap(1.0, 0.0, 30).paint(p, QPointF(5, 4));
    }
    {
        QPainter p(&lit);
        KeyCap(1.0, 1.0, 30).paint(p, QPointF(5, 4));
    }
    // Centre of the key: the face colour alone, or the face under the glow.
    EXPECT_EQ(unlit.pixel(20, 20), vespera::VespBrand::subtleBg().rgba()); // opaque
    EXPECT_NE(lit.pixel(20, 20), vespera::VespBrand::subtleBg().rgba());
    // Just outside the left edge lies the outer half of the 1-point outline.
    const QColor outline =
        QColor::fromRgba(unlit.convertToFormat(QImage::Format_ARGB32).pixel(4, 20));
    const QColor border = vespera::VespBrand::border();
    // Half a pixel of cover gives an alpha near 128. The conversion above undoes the
    // premultiplying, so the colour can still be compared with the border's own.
    EXPECT_NEAR(outline.alpha(), 128, 8);
    EXPECT_NEAR(outline.red(), border.red(), 2);
    EXPECT_NEAR(outline.green(), border.green(), 2);
    EXPECT_NEAR(outline.blue(), border.blue(), 2);
    // Outside the key nothing without glow; the blurred edge spills a little with it.
    EXPECT_EQ(qAlpha(unlit.pixel(3, 20)), 0);
    EXPECT_GT(qAlpha(lit.pixel(3, 20)), 0);
}

namespace {

// A moment on the timeline and the glow expected then.
struct GlowCase {
    double seconds;
    double glow;
};

// Found by GoogleTest through the argument's type, so a failing case is named by its time and not
// by its raw bytes.
void PrintTo(const GlowCase& c, std::ostream* os)
{
    *os << c.seconds << " s";
}

class GlowCycle : public testing::TestWithParam<GlowCase> {};

} // namespace

TEST_P(GlowCycle, FollowsTheTimeline)
{
    // At 1.4 s the change from 0.8 to 2.0 s is half done, so the glow is 1.0 - 0.6 * 0.5 = 0.7. At
    // 6.2 * 100 + 4.0 s the time wraps to 4.0 s and gives 0.12, while a negative time counts as
    // full glow.
    EXPECT_NEAR(KeyboardVisualization::glowPhaseAt(GetParam().seconds), GetParam().glow, 1e-6)
        << GetParam().seconds << " s";
}

// Full until 0.8 s, dim (0.4) from 2.0 s, very dim (0.12) from 3.2 s until 5.0 s, full
// again at 5.8 s; every change eases in and out, and the cycle repeats every 6.2 s.
INSTANTIATE_TEST_SUITE_P(
    Timeline, GlowCycle,
    testing::Values(GlowCase{0.0, 1.0}, GlowCase{0.8, 1.0}, GlowCase{1.4, 0.7},
                    GlowCase{1.1, 1.0 - 0.6 * 0.1291619}, // a quarter in, on the ease curve
                    GlowCase{2.0, 0.4}, GlowCase{2.1, 0.4}, GlowCase{2.7, 0.26},
                    GlowCase{3.2, 0.12}, GlowCase{4.0, 0.12}, GlowCase{5.0, 0.12},
                    GlowCase{5.4, 0.56}, GlowCase{5.8, 1.0}, GlowCase{6.1, 1.0},
                    GlowCase{6.2 + 0.8, 1.0}, GlowCase{6.2 + 2.0, 0.4},
                    GlowCase{6.2 * 100 + 4.0, 0.12}, GlowCase{-1.0, 1.0}),
    [](const auto& param) { return vespera::test::momentName(param.param.seconds); });

TEST(KeyboardVisualization, GlowPhaseSignalsOnlyRealChanges)
{
    KeyboardVisualization view;
    // A new view is at full glow before any time is set, which is why 0.5 s brings no signal.
    EXPECT_DOUBLE_EQ(view.glowPhase(), 1.0);
    QSignalSpy spy(&view, &KeyboardVisualization::glowPhaseChanged);
    view.setElapsed(0.5); // still full
    EXPECT_EQ(spy.count(), 0);
    view.setElapsed(2.0);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_NEAR(view.glowPhase(), 0.4, 1e-9);
    view.setElapsed(2.1); // the dim plateau
    EXPECT_EQ(spy.count(), 1);
}

TEST(KeyboardVisualization, CachedLayersDrawWhatTheKeysDrawAtEveryGlow)
{
    // The keys painted one by one over black, against the widget's own drawing.
    KeyboardVisualization view;
    // The size hint and the rectangles taken from the same widget rect put the expected keys where
    // the widget draws its own.
    view.resize(view.sizeHint());
    const std::vector<QRectF> rects = KeyboardVisualization::keyRects(QRectF(view.rect()));
    // These moments give glows of 1.0, 0.4, 0.26 and 0.12: the three resting levels and one in the
    // middle of a change.
    for (double seconds : {0.0, 2.0, 2.7, 4.0}) {
        view.setElapsed(seconds);
        QImage drawn(view.size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::black);
        view.render(&drawn);
        QImage expected(view.size(), QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::black);
        {
            QPainter p(&expected);
            p.setRenderHint(QPainter::Antialiasing);
            // Runs on across the rows, because the rectangles are one flat list in the same order
            // as the nested loops.
            std::size_t index = 0;
            for (const auto& row : KeyboardVisualization::rows())
                for (double m : row)
                    KeyCap(m, view.glowPhase(), KeyboardVisualization::kBaseKeyWidth)
                        .paint(p, rects[index++].topLeft());
        }
        int differing = 0;
        for (int y = 0; y < drawn.height(); ++y)
            for (int x = 0; x < drawn.width(); ++x) {
                const QRgb a = drawn.pixel(x, y);
                const QRgb b = expected.pixel(x, y);
                const int d =
                    std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
                // A pixel counts as different only when its worst channel is off by more than 6 of
                // 255, which leaves room for rounding between the two ways of drawing.
                differing += d > 6 ? 1 : 0;
            }
        EXPECT_EQ(differing, 0) << "glow " << view.glowPhase();
    }
}

TEST(KeyboardVisualization, AGlowChangeRepaintsTheKeysAreaAndNothingLiesOutsideIt)
{
    // Wider and taller than the keys, as on the welcome page.
    KeyboardVisualization view;
    view.resize(view.sizeHint() + QSize(80, 40));
    const QRect keys = view.keysArea();
    // If the area were the whole widget, finding nothing outside it would prove nothing.
    EXPECT_LT(qint64(keys.width()) * keys.height(), qint64(view.width()) * view.height());
    // At full glow everything the widget draws shows over black: none of it outside.
    QImage drawn(view.size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::black);
    view.render(&drawn);
    int outside = 0;
    int inside = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x) {
            // The image starts as opaque black, so alpha says nothing here; the mask drops it and
            // any remaining colour means something was drawn.
            const bool lit = (drawn.pixel(x, y) & 0xffffff) != 0;
            (keys.contains(x, y) ? inside : outside) += lit ? 1 : 0;
        }
    EXPECT_GT(inside, 0);
    EXPECT_EQ(outside, 0);

    // A change of the glow asks for the keys' area only.
    class UpdateRecorder : public QObject {
    public:
        QRegion asked;

    protected:
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                asked += static_cast<QPaintEvent*>(event)->region();
            // Returning false lets the event go on to the widget, so recording does not stop the
            // painting.
            return false;
        }
    } recorder;
    view.show();
    QCoreApplication::processEvents();
    // Installed only after the first paint has been handled; otherwise the region painted on
    // showing the widget would be recorded as well.
    view.installEventFilter(&recorder);
    view.setElapsed(2.0);
    // The repaint is queued, so its paint event arrives only once events are processed.
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder.asked, QRegion(keys));
}
