// The pieces the onboarding pages are built from: the frame ticker and its timed curves,
// the switch, the step row, wrapped text, the layout place for a glowing title and what its
// pulse repaints.
#include "common/QtPrinters.h"
#include "platform/sim/VirtualScheduler.h"
#include "ui/kit/EasedValue.h"
#include "ui/kit/OneLineText.h"
#include "ui/kit/OverhangItem.h"
#include "ui/kit/VespBrand.h"
#include "ui/onboarding/BrandText.h"
#include "ui/onboarding/FrameTicker.h"
#include "ui/onboarding/SplashSwitch.h"
#include "ui/onboarding/SplashTitle.h"
#include "ui/onboarding/StepRow.h"
#include "ui/onboarding/Tween.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QPaintEvent>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

using namespace vespera;

namespace {

// Tests the building blocks one at a time, without the pages around them. The ticker and the
// switch get a Timing made from one VirtualScheduler, so their frames arrive during
// clock.advance() and can be checked at exact times. The switch reports a press through its
// callback and changes its value through setOn(), which the tests drive separately. Tween is a
// plain function of the time passed to it, and the remaining tests check geometry, text
// measurements or painted pixels.
class OnVirtualClock : public testing::Test {
protected:
    sim::VirtualScheduler clock;
    // Both parts of the timing come from the same clock, so frames and readings of the time cannot
    // drift apart.
    FrameTicker::Timing timing{clock, clock};
};

class Ticker : public OnVirtualClock {};

} // namespace

TEST_F(Ticker, EndsAStretchWithAFrameExactlyAtItsEnd)
{
    FrameTicker ticker(timing);
    std::vector<double> frames;
    QObject::connect(&ticker, &FrameTicker::frame, [&] { frames.push_back(ticker.now()); });
    // Taken before the stretch starts, because its end is expected at exactly this time plus 0.1.
    const double start = ticker.now();

    ticker.runFor(0.1);
    // This stretch would end at 0.05, before the one already running, so the end stays at 0.1.
    ticker.runFor(0.05); // never shortens a stretch
    clock.advance(1.0);
    ASSERT_FALSE(frames.empty());
    EXPECT_DOUBLE_EQ(frames.back(), start + 0.1);
    EXPECT_FALSE(ticker.isRunning());
    EXPECT_TRUE(clock.pendingTimers().empty()) << "an ended stretch leaves nothing scheduled";
    // The last gap may be shorter than a frame, because the closing frame is placed at the end of
    // the stretch; none may be longer.
    for (std::size_t i = 1; i < frames.size(); ++i)
        EXPECT_LE(frames[i] - frames[i - 1], FrameTicker::kFrameInterval + 1e-9);

    frames.clear();
    ticker.runIndefinitely();
    clock.advance(10.0);
    // More than 500 frames in 10 s means over 50 a second, with no end set.
    EXPECT_GT(frames.size(), 500u);
    ticker.stop();
    frames.clear();
    clock.advance(1.0);
    EXPECT_TRUE(frames.empty());
    EXPECT_TRUE(clock.pendingTimers().empty());
}

TEST(Tween, WaitsForItsDelayAndEndsOnExactlyOne)
{
    // Starts at 100.0, waits 0.8 and runs for 0.5, so it moves between 100.8 and 101.3 and is
    // half-way in time at 101.05.
    const Tween t(100.0, 0.8, 0.5, Tween::Curve::EaseOut);
    EXPECT_EQ(t.progress(100.0), 0);
    EXPECT_EQ(t.progress(100.8), 0);
    EXPECT_GT(t.progress(101.05), 0.5) << "ease-out is past half-way at half the time";
    EXPECT_LT(t.progress(101.05), 1);
    // A clock that adds up its steps lands a hair before the end.
    EXPECT_EQ(t.progress(100.0 + 0.8 + 0.5 - 1e-9), 1.0);
    EXPECT_EQ(t.progress(500.0), 1.0);
    EXPECT_EQ(Tween().progress(0), 1.0) << "a default tween has ended";
    // With no delay and no duration there is no fraction to work out, as it would be 0 / 0; such a
    // tween has ended at its start.
    EXPECT_EQ(Tween(0, 0, 0, Tween::Curve::EaseIn).progress(0), 1.0);
}

namespace {

class Switch : public OnVirtualClock {
protected:
    void SetUp() override
    {
        // The callback counts and does not call setOn(), so a test can see that a press alone
        // leaves the value as it was.
        control = std::make_unique<SplashSwitch>(
            QStringLiteral("Start at login"), false, [this] { ++toggles; }, timing);
        control->resize(360, control->sizeHint().height());
        control->setAttribute(Qt::WA_DontShowOnScreen);
        // A hidden switch jumps to its new value, so it has to be shown for the slide to be
        // tested.
        control->show();
    }

    int toggles = 0;
    std::unique_ptr<SplashSwitch> control;
};

} // namespace

TEST_F(Switch, TrackAndKnobFollowTheValue)
{
    EXPECT_EQ(control->trackRect().size(), QSizeF(44, 26));
    EXPECT_EQ(control->trackRect().right(), control->width()) << "the track ends the row";

    // The knob is 20 wide and sits 3 from the edge of a 44 wide track: its left edge is at 3 when
    // off and at 44 - 3 - 20 = 21 when on. Vertically, 3 + 20 + 3 fills the height of 26.
    const struct {
        bool on;
        qreal knobLeft; // from the track's leading edge
        QColor leading, trailing;
    } cases[] = {
        {true, 44 - 3 - 20, VespBrand::purple(), VespBrand::cyan()},
        {false, 3, VespBrand::border(), VespBrand::border()},
    };
    for (const auto& c : cases) {
        control->setOn(c.on);
        // Lets the slide finish, so the knob and the colours are read at rest.
        clock.advance(SplashSwitch::kSlideDuration);
        const QRectF knob = control->knobRect();
        EXPECT_DOUBLE_EQ(knob.left() - control->trackRect().left(), c.knobLeft) << c.on;
        EXPECT_DOUBLE_EQ(knob.top() - control->trackRect().top(), 3) << c.on;
        EXPECT_EQ(knob.size(), QSizeF(20, 20));
        const QGradientStops stops = control->trackGradient().stops();
        // rgb() leaves the alpha out of the comparison. When off, both ends have the border
        // colour, so the gradient looks flat.
        EXPECT_EQ(stops.first().second.rgb(), c.leading.rgb()) << c.on;
        EXPECT_EQ(stops.last().second.rgb(), c.trailing.rgb()) << c.on;
    }
}

// Mid-slide the track shows the mixed colours the track gradient names, however it is drawn,
// and a slide leaves none of its frames in Qt's gradient cache (see the step row's fade).
TEST_F(Switch, ASlidingTrackShowsTheMixedColoursAndLeavesNoColourTables)
{
    const auto render = [this] {
        QImage frame(control->size(), QImage::Format_ARGB32_Premultiplied);
        frame.fill(Qt::transparent);
        control->render(&frame);
        return frame;
    };
    control->setOn(true);
    clock.advance(SplashSwitch::kSlideDuration / 2);
    const double knob = control->knobPosition();
    ASSERT_GT(knob, 0.2);
    ASSERT_LT(knob, 0.8);
    const QImage sliding = render();
    const QRectF track = control->trackRect();
    const QLinearGradient mixed = control->trackGradient();
    for (const qreal along : {0.3, 0.5, 0.85}) {
        // On the track's centre line, away from the knob.
        const QPoint at(static_cast<int>(track.left() + along * track.width()),
                        static_cast<int>(track.center().y()));
        if (control->knobRect().adjusted(-2, -2, 2, 2).contains(at))
            continue;
        const QColor expected =
            EasedValue::mix(mixed.stops().first().second, mixed.stops().last().second, along);
        const QColor seen = sliding.pixelColor(at);
        EXPECT_NEAR(seen.red(), expected.red(), 6) << along;
        EXPECT_NEAR(seen.green(), expected.green(), 6) << along;
        EXPECT_NEAR(seen.blue(), expected.blue(), 6) << along;
    }

#ifdef __GLIBC__
    const auto heapInUse = [] { return mallinfo2().uordblks; };
    const size_t before = heapInUse();
    for (int slide = 0; slide < 4; ++slide) {
        control->setOn(!control->isOn());
        for (int frame = 0; frame < 25; ++frame) {
            clock.advance(SplashSwitch::kSlideDuration / 25);
            render();
        }
    }
    if (before > 0) {
        const size_t after = heapInUse();
        EXPECT_LT(after, before + 256 * 1024) << "grew by " << (after - before) / 1024 << " KiB";
    }
#endif
}

TEST_F(Switch, KnobSlidesOverAFifthOfASecond)
{
    QSignalSpy onChanged(control.get(), &SplashSwitch::onChanged);
    control->setOn(true);
    EXPECT_TRUE(control->isOn()) << "the value changes at once";
    EXPECT_EQ(onChanged.count(), 1);
    EXPECT_EQ(control->knobPosition(), 0) << "the knob has not moved yet";
    clock.advance(SplashSwitch::kSlideDuration / 2);
    // The tolerance allows for the latest frame being a little older than the half-way moment.
    EXPECT_NEAR(control->knobPosition(), 0.5, 0.05) << "ease-in-out: half-way at half the time";
    clock.advance(SplashSwitch::kSlideDuration / 2);
    EXPECT_EQ(control->knobPosition(), 1);
    EXPECT_FALSE(control->isSliding());

    control->setOn(true);
    EXPECT_EQ(onChanged.count(), 1) << "no signal without a change";

    // Hidden, it jumps.
    control->hide();
    control->setOn(false);
    // The knob was at 1 and no time has passed, so reaching 0 here cannot be the work of a slide.
    EXPECT_EQ(control->knobPosition(), 0);
    EXPECT_TRUE(clock.pendingTimers().empty());
}

TEST_F(Switch, OnlyTheTrackRunsTheToggleAndTheOwnerDecidesTheValue)
{
    // The row is 360 wide and the track takes the last 44, from 316 on, so x = 10 lies well inside
    // the title.
    QTest::mouseClick(control.get(), Qt::LeftButton, {}, QPoint(10, control->height() / 2));
    EXPECT_EQ(toggles, 0) << "the title is not part of the button";
    QTest::mouseClick(control.get(), Qt::LeftButton, {}, control->trackRect().center().toPoint());
    EXPECT_EQ(toggles, 1);
    EXPECT_FALSE(control->isOn()) << "the switch shows only what its owner sets";
}

TEST_F(Switch, AssistiveTechnologyReadsTitleAndOnOrOff)
{
    // Qt keeps ownership of the interface, so the test must not delete it.
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control.get());
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::Button);
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Start at login"));
    EXPECT_EQ(accessible->text(QAccessible::Value), QStringLiteral("Off"));
    control->setOn(true);
    EXPECT_EQ(accessible->text(QAccessible::Value), QStringLiteral("On"));

    ASSERT_NE(accessible->actionInterface(), nullptr);
    // Pressing through accessibility has to run the same callback as a click on the track.
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(toggles, 1);
}

TEST(StepRow, PartsSitInTheirStacks)
{
    StepRow row(QStringLiteral("2"), QStringLiteral("Choose your brightness level"),
                QStringLiteral("Pick from 10 ultra-dim sub-minimum levels"), {});
    row.setContentsMargins(40, 0, 40, 0);
    row.resize(480, row.sizeHint().height());
    row.setAttribute(Qt::WA_DontShowOnScreen);
    row.show();

    // From left to right: 40 of padding, the badge up to 76, a gap of 16, the icon from 92 to 108,
    // a gap of 6, and the title from 114.
    const QRectF badge = row.badgeRect();
    EXPECT_EQ(badge, QRectF(40, 0, 36, 36)) << "the padding is inside the row";
    EXPECT_DOUBLE_EQ(row.iconRect().left(), badge.right() + 16);
    EXPECT_EQ(row.iconRect().size(), QSizeF(16, 16));
    EXPECT_DOUBLE_EQ(row.titleRect().left(), row.iconRect().right() + 6);
    EXPECT_DOUBLE_EQ(row.iconRect().top(), row.titleRect().top()) << "top-aligned";
    EXPECT_DOUBLE_EQ(row.descriptionRect().left(), row.iconRect().left());
    EXPECT_DOUBLE_EQ(row.descriptionRect().top(), row.titleRect().bottom() + 3);
    // Neither text is cut short.
    const QFont title = OneLineText::systemFont(StepRow::kTitlePixelSize, QFont::DemiBold);
    EXPECT_GE(row.titleRect().width(), OneLineText::naturalSize(row.title(), title).width());
}

TEST(StepRow, RevealFadesAndSlidesFromTheLeft)
{
    StepRow row(QStringLiteral("1"), QStringLiteral("Title"), QStringLiteral("Text"), {});
    const struct {
        double reveal;
        qreal offset;
    } cases[] = {{0, -30}, {0.5, -15}, {1, 0}, {-1, -30}, {7, 0}};
    for (const auto& c : cases) {
        row.setReveal(c.reveal);
        EXPECT_DOUBLE_EQ(row.offset(), c.offset) << c.reveal;
    }
}

#ifdef __GLIBC__
// Qt keeps a colour table (12 KiB) for every gradient and opacity it has drawn, up to 60 of
// them, for as long as the program runs: a fade must not draw its gradient at every opacity.
TEST(StepRow, AFadeLeavesNoColourTablesBehind)
{
    StepRow row(QStringLiteral("1"), QStringLiteral("Title"), QStringLiteral("Text"), {});
    row.resize(row.sizeHint());
    QImage frame(row.size(), QImage::Format_ARGB32_Premultiplied);
    const auto heapInUse = [] { return mallinfo2().uordblks; };
    const size_t before = heapInUse();
    if (before == 0)
        GTEST_SKIP() << "the allocator keeps no figures here";
    for (int step = 1; step < 100; ++step) {
        row.setReveal(step / 100.0);
        frame.fill(Qt::transparent);
        row.render(&frame);
    }
    row.setReveal(1);
    row.render(&frame);
    const size_t after = heapInUse();
    EXPECT_LT(after, before + 256 * 1024) << "grew by " << (after - before) / 1024 << " KiB";
}
#endif

TEST(BrandText, WrapsToItsWidthWithSpaceBetweenLines)
{
    const QFont font = OneLineText::systemFont(11, QFont::Normal);
    BrandText text(QStringLiteral("one two three four five six seven eight nine ten"), font,
                   VespBrand::mutedText());
    text.setWordWrap(true);
    const qreal line = QFontMetricsF(font).height();
    const int wide = text.sizeHint().width();
    EXPECT_NEAR(text.heightForWidth(wide), line, 1.0) << "one line when it may be wide";

    text.setLineSpacing(2);
    const QSizeF narrow = BrandText::measure(text.text(), font, 2, wide / 2.5, true);
    // n lines with gaps of 2 are n * line + (n - 1) * 2 high, so adding one more gap and dividing
    // by line + 2 gives n. With a line of 14, a height of 46 gives 48 / 16 = 3.
    const int lines = static_cast<int>(std::lround((narrow.height() + 2) / (line + 2)));
    EXPECT_GE(lines, 3);
    EXPECT_NEAR(narrow.height(), lines * line + (lines - 1) * 2, 1.0);
    EXPECT_LE(narrow.width(), wide / 2.5);

    // Explicit breaks are kept even without wrapping.
    const QSizeF twoLines = BrandText::measure(QStringLiteral("first\nsecond"), font, 4, -1, false);
    // Two lines have one gap of 4 between them, and none after the last.
    EXPECT_NEAR(twoLines.height(), 2 * line + 4, 1.0);
}

TEST(OverhangItem, WidgetOverlapsItsNeighboursByItsOverhang)
{
    QWidget parent;
    auto* column = new QVBoxLayout(&parent);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    auto* above = new QWidget(&parent);
    above->setFixedSize(100, 20);
    auto* glowing = new QWidget(&parent);
    // The widget is 110 x 60 with its overhang, of which the layout is to count 80 x 30.
    glowing->setFixedSize(80 + 2 * 15, 30 + 2 * 15);
    auto* below = new QWidget(&parent);
    below->setFixedSize(100, 20);
    column->addWidget(above);
    column->addItem(new OverhangItem(glowing, QMargins(15, 15, 15, 15)));
    column->addWidget(below);
    parent.resize(200, 20 + 10 + 30 + 10 + 20);
    // The parent is not shown, so the layout has to be told to place its items now.
    column->activate();

    EXPECT_EQ(below->y(), 20 + 10 + 30 + 10) << "laid out by the size without the overhang";
    // The inner 80 is centred at x = 60 and starts at y = 30; taking off 15 gives 45 and 15. The
    // widget then spans y 15 to 75 and overlaps both neighbours by 5.
    EXPECT_EQ(glowing->geometry(), QRect((200 - 80) / 2 - 15, 30 - 15, 110, 60));
}

TEST(SplashTitle, APulseRepaintsWhereTheGlowReachesAndNothingShowsBeyond)
{
    SplashTitle title(QStringLiteral("Vespera"));
    title.resize(title.sizeHint());
    title.show();
    // Lets the first paint pass before the recorder is installed, since it would cover the whole
    // title.
    QCoreApplication::processEvents();

    class PaintRecorder : public QObject {
    public:
        QRegion painted;

    protected:
        bool eventFilter(QObject*, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                painted += static_cast<QPaintEvent*>(event)->region();
            // Returning false lets the event go on, so the title still paints.
            return false;
        }
    } recorder;
    title.installEventFilter(&recorder);
    title.setGlowOpacity(0.7);
    QCoreApplication::processEvents();
    // Taken before render() below, whose paint also goes through the filter and would widen the
    // recorded region.
    const QRect asked = recorder.painted.boundingRect();
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_LT(qint64(asked.width()) * asked.height(), qint64(title.width()) * title.height())
        << "the glow fades out before the overhang ends";

    // At full glow, nothing the title draws lies outside what a pulse repaints.
    title.setGlowOpacity(1.0);
    QImage drawn(title.size(), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and leftovers would be counted as drawn.
    drawn.fill(Qt::transparent);
    title.render(&drawn);
    int outside = 0;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            outside += !asked.contains(x, y) && qAlpha(drawn.pixel(x, y)) != 0 ? 1 : 0;
    EXPECT_EQ(outside, 0);
}
