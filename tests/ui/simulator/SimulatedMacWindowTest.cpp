// The simulated Mac's window on the virtual clock: what its keyboard and plot show, what
// its controls do to the machine, and that closing it only hides it (the program deletes
// it then), while what its controls set going goes on.
#include "ui/simulator/SimulatedMacWindow.h"

#include "app/UpdateReminder.h"
#include "common/QtPrinters.h"
#include "common/SimMacParts.h"
#include "engine/KeyboardBrightnessController.h"
#include "engine/mac/InputActivity.h"
#include "engine/mac/SubMinimumTechnique.h"
#include "platform/InputEventSource.h"
#include "platform/UpdateFramework.h"
#include "platform/sim/SimApplicationWindows.h"
#include "platform/sim/SimInput.h"
#include "platform/sim/SimUpdateFramework.h"
#include "platform/sim/SimUpdater.h"
#include "platform/sim/SimulatedMac.h"
#include "ui/kit/OneLineText.h"
#include "ui/simulator/BacklightKeyboardView.h"
#include "ui/simulator/HighPeriodHistory.h"
#include "ui/simulator/HighPeriodPlot.h"
#include "ui/simulator/MachineKey.h"
#include "ui/simulator/SimulatedMacActions.h"
#include "ui/simulator/SimulatedMacControls.h"

#include <QApplication>
#include <QCloseEvent>
#include <QPaintEvent>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <vector>

namespace vespera {
namespace {

using Controller = KeyboardBrightnessController;
using Activity = SimulatedMacControls::Activity;

class SimulatedMacWindowTest : public ::testing::Test {
protected:
    sim::SimulatedMac mac;
    SimMacParts parts{mac};
    Controller controller{parts.platform(), parts.technique()};
    SimulatedMacActions actions{mac};
    SimulatedMacWindow window{actions, controller};

    SimulatedMacControls& controls() { return window.controls(); }

    // Reads the machine's own input source, not the window, so a test sees what a key really did.
    // The age is in seconds on the virtual clock and grows only as the test advances it.
    double sinceInput(quint32 type)
    {
        return mac.macApis().input.secondsSinceLastEventType(
            platform::InputEventSource::kHidSystemState, type);
    }
};

TEST_F(SimulatedMacWindowTest, IsAnOrdinaryWindowThatClosingOnlyHides)
{
    EXPECT_TRUE(window.isWindow());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Simulated Mac"));

    // The setting belongs to the whole application, so it is saved here and put back before the
    // expectations; a later test then sees what it was before.
    const bool quitting = QApplication::quitOnLastWindowClosed();
    QApplication::setQuitOnLastWindowClosed(true);
    // The spy has to be connected before the window closes, or a signal sent during the close
    // would be missed and the count of 0 would prove nothing.
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
    window.show();
    QCoreApplication::processEvents();
    window.close();
    QCoreApplication::processEvents();
    QApplication::setQuitOnLastWindowClosed(quitting);

    EXPECT_TRUE(window.isHidden());
    EXPECT_EQ(lastClosed.count(), 0);
    // Hidden, it rests through a hold, and shows the machine as it is when opened again.
    controller.setLevel(5);
    // Ten seconds of climb and hold pass while the window is hidden, and the history must not have
    // sampled them. The show() that follows has to bring the reading up to date by itself: nothing
    // advances the clock or handles events before it is compared with the machine's.
    mac.advance(10.0);
    EXPECT_FALSE(window.history().isSampling());
    window.show();
    EXPECT_TRUE(window.history().isSampling());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(window.keyboardView().highPeriod(), mac.highPeriod());
}

TEST_F(SimulatedMacWindowTest, HiddenItLetsGoOfItsDrawingAndShownAgainDrawsTheSame)
{
    // Off, so no glow is easing in meanwhile.
    window.show();
    mac.advance(3.0);
    QCoreApplication::processEvents();
    // The keyboard above its status line (which tells the history's restart), and the
    // plot's frame and legend (its data is drawn afresh at every showing anyway).
    BacklightKeyboardView& view = window.keyboardView();
    // Everything from this height down is left out of the comparison: the status line and the
    // padding below it.
    const int statusTop = view.height() - static_cast<int>(BacklightKeyboardView::kPadding +
                                                           BacklightKeyboardView::kStatusHeight);
    const QRect keys(QPoint(0, 0), QSize(view.width(), statusTop));
    const QRect plotFrame(QPoint(0, 0), QSize(window.plot().width(), 40));
    // Both pictures are taken before hiding. The clock does not move between them and the second
    // pair, so a difference can only come from how the window lets go of its drawing and makes it
    // again.
    const QImage keyboard = view.grab(keys).toImage();
    const QImage plot = window.plot().grab(plotFrame).toImage();

    window.hide();
    window.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(view.grab(keys).toImage(), keyboard);
    EXPECT_EQ(window.plot().grab(plotFrame).toImage(), plot);
}

// The lit keys are drawn again once the keyboard has been dark meanwhile.
TEST_F(SimulatedMacWindowTest, KeysLitAgainLookAsTheyDidBefore)
{
    window.show();
    BacklightKeyboardView& view = window.keyboardView();
    const auto litAt = [&](int level) {
        controller.setLevel(level);
        mac.advance(20.0); // the fade is long over
        QCoreApplication::processEvents();
        return view.grab().toImage();
    };
    const QImage lit = litAt(16);
    ASSERT_GT(view.glow(), 0);
    litAt(0);
    ASSERT_EQ(view.glow(), 0);
    EXPECT_EQ(litAt(16), lit);
}

TEST_F(SimulatedMacWindowTest, KeyboardShowsTheLiveReading)
{
    window.show();
    controller.setLevel(5);
    // The reading is at most one sample old; the history's own test holds each sample to
    // the driver's reading at its time.
    for (int step = 0; step < 40; ++step) {
        // Forty steps of a quarter second cover ten seconds, so the comparison runs through the
        // dark start, the climb and the hold rather than at one settled moment.
        mac.advance(0.25);
        SCOPED_TRACE(mac.now());
        const HighPeriodHistory::Sample& latest = window.history().latest();
        ASSERT_LE(mac.now() - latest.time,
                  HighPeriodHistory::kSampleInterval + HighPeriodHistory::kSampleLeeway);
        // The view is held to the latest sample and not to mac.highPeriod(), because the machine
        // may have moved on since that sample was taken.
        ASSERT_EQ(window.keyboardView().highPeriod(), latest.highPeriod);
        // Exact equality is right here although these are doubles: both sides must come from the
        // same function and the same integer reading.
        EXPECT_EQ(window.keyboardView().glow(),
                  BacklightKeyboardView::glowForHighPeriod(latest.highPeriod));
    }
    EXPECT_EQ(window.keyboardView().readingText(),
              QString::number(window.history().latest().highPeriod));
    // Level 5 has target 7, so the two numbers in the text are different things: the user's level
    // and the high period the climb is heading for.
    EXPECT_EQ(window.keyboardView().detailText(), QStringLiteral("Level 5 \u00B7 target 7"));
}

// One moment in the controller's life: the script brings machine and controller to it, and status
// is the exact UTF-8 text expected then. The name also becomes part of the test's name, so it must
// be unique and made of letters, digits or underscores.
struct StatusCase {
    const char* name;
    std::function<void(sim::SimulatedMac&, Controller&)> script;
    const char* status;
};

// GoogleTest finds this overload through the namespace of StatusCase, so it must stay beside the
// type. Without it a failing case would be printed as raw bytes.
void PrintTo(const StatusCase& c, std::ostream* os)
{
    *os << c.name;
}

class BacklightStatusTest : public SimulatedMacWindowTest,
                            public ::testing::WithParamInterface<StatusCase> {};

TEST_P(BacklightStatusTest, StatusSaysWhatTheControllerDoes)
{
    // The script works on the controller directly and the window is never shown, so the status
    // text has to follow the controller even while the history is not sampling.
    GetParam().script(mac, controller);
    EXPECT_EQ(window.keyboardView().statusText(), QString::fromUtf8(GetParam().status));
}

INSTANTIATE_TEST_SUITE_P(Moments, BacklightStatusTest,
                         ::testing::Values(StatusCase{"off", [](sim::SimulatedMac&, Controller&) {},
                                                      "Off"},
                                           StatusCase{"beforeTheClimb",
                                                      [](sim::SimulatedMac& m, Controller& c) {
                                                          // This case and the next two set the same level 5
                                                          // and differ only in when they look: at 0.1 s it is
                                                          // still dark, at 1.5 s climbing, at 7 s holding. If
                                                          // the technique's timing changes, these moments have
                                                          // to move with it.
                                                          c.setLevel(5);
                                                          m.advance(0.1);
                                                      },
                                                      "Dark \u00B7 the climb starts in a moment"},
                                           StatusCase{"climbing",
                                                      [](sim::SimulatedMac& m, Controller& c) {
                                                          c.setLevel(5);
                                                          m.advance(1.5);
                                                      },
                                                      "Climbing to the target"},
                                           StatusCase{"held",
                                                      [](sim::SimulatedMac& m, Controller& c) {
                                                          c.setLevel(5);
                                                          m.advance(7.0);
                                                      },
                                                      "Holding the target \u00B7 slow fade down"},
                                           StatusCase{"dimmerWithinTheZone",
                                                      [](sim::SimulatedMac& m, Controller& c) {
                                                          // Level 8 gets ten seconds to settle into its hold
                                                          // first. Only then is going to 3 a step down within
                                                          // the sub-minimum zone, which passes through dark
                                                          // before a new climb; 0.1 s later that fade is still
                                                          // under way.
                                                          c.setLevel(8);
                                                          m.advance(10.0);
                                                          c.setLevel(3);
                                                          m.advance(0.1);
                                                      },
                                                      "Fading dark before the climb"},
                                           StatusCase{"standard",
                                                      [](sim::SimulatedMac& m, Controller& c) {
                                                          // Level 20 lies above the sub-minimum zone, so there
                                                          // is no climb and no hold to report, just a steady
                                                          // level.
                                                          c.setLevel(20);
                                                          m.advance(5.0);
                                                      },
                                                      "Steady at the level"},
                                           StatusCase{"darkForInactivity",
                                                      [](sim::SimulatedMac& m, Controller& c) {
                                                          // The idle time is 5 s and the script lets 10 s pass
                                                          // without any input, so the backlight has gone dark
                                                          // although the level is still 20. The status must
                                                          // tell this apart from plain "Off".
                                                          m.setIdleDimTime(5);
                                                          c.setLevel(20);
                                                          m.advance(10.0);
                                                      },
                                                      "Dark for inactivity"},
                                           StatusCase{"suspended",
                                                      [](sim::SimulatedMac& m, Controller& c) {
                                                          c.setLevel(5);
                                                          m.advance(7.0);
                                                          // Suspending comes after 7 s, when the hold is
                                                          // established, so the test covers letting go of a
                                                          // running hold rather than a climb that never got
                                                          // anywhere.
                                                          c.suspendForSleep();
                                                          m.advance(1.0);
                                                      },
                                                      "Let go for sleep"}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(BacklightGlowTest, EveryReadingLooksDifferentAndTheSubMinimumLevelsAreVisible)
{
    // The ends are compared exactly: no light must be exactly 0 and the full period exactly 1,
    // with readings outside that range clamped to the nearer end.
    EXPECT_EQ(BacklightKeyboardView::glowForHighPeriod(0), 0.0);
    EXPECT_EQ(BacklightKeyboardView::glowForHighPeriod(sim::SimulatedMac::kTotalPeriod), 1.0);
    // Odd readings stay in range.
    EXPECT_EQ(BacklightKeyboardView::glowForHighPeriod(-3), 0.0);
    EXPECT_EQ(BacklightKeyboardView::glowForHighPeriod(5000), 1.0);
    // The curve must rise strictly over the whole range, so two different readings never look
    // alike. ASSERT stops at the first reading that breaks this, instead of reporting each one
    // after it.
    for (int hp = 1; hp <= sim::SimulatedMac::kTotalPeriod; ++hp)
        ASSERT_GT(BacklightKeyboardView::glowForHighPeriod(hp),
                  BacklightKeyboardView::glowForHighPeriod(hp - 1))
            << hp;
    // The sub-minimum targets must be told apart by eye: clearly lit, and a clear step
    // from one level to the next.
    constexpr double visible = 0.15;
    // Together the two limits set a floor under the whole zone. With ten levels the lowest glows
    // at least 0.15, and nine steps of 0.03 put the highest at 0.42 or more.
    constexpr double step = 0.03;
    // A level's target is the level plus a fixed offset. Level 5 showing target 7 elsewhere in
    // these tests makes that offset 2, so level 1 is checked at a high period of 3.
    const int first = 1 + SubMinimumTechnique::kPwmTargetOffset;
    const int last = Controller::kMaxSubMinimumLevel + SubMinimumTechnique::kPwmTargetOffset;
    EXPECT_GE(BacklightKeyboardView::glowForHighPeriod(first), visible);
    for (int hp = first + 1; hp <= last; ++hp)
        EXPECT_GE(BacklightKeyboardView::glowForHighPeriod(hp) -
                      BacklightKeyboardView::glowForHighPeriod(hp - 1),
                  step)
            << hp;
}

// The levels are set one after another on the same window, and yMaximum is the top of the axis
// expected after the last. The order matters, since level 0 keeps the range that came before it.
struct RangeCase {
    std::vector<int> levels;
    int yMaximum;
};

void PrintTo(const RangeCase& c, std::ostream* os)
{
    for (int level : c.levels)
        *os << level << ' ';
}

class HighPeriodPlotRangeTest : public SimulatedMacWindowTest,
                                public ::testing::WithParamInterface<RangeCase> {};

TEST_P(HighPeriodPlotRangeTest, AxisFollowsTheZoneOfTheLevel)
{
    QSignalSpy changed(&window.plot(), &HighPeriodPlot::yMaximumChanged);
    int shown = window.plot().yMaximum();
    // Counts the steps after which the axis differs from the step before, to be matched against
    // the signals. Starting from 25, the levels 20 then 5 give 960 and 25: two changes, so two
    // signals. An axis that jumped away and back within one step would send signals not counted
    // here, and the test would fail.
    int changes = 0;
    for (int level : GetParam().levels) {
        controller.setLevel(level);
        mac.advance(2.0);
        changes += window.plot().yMaximum() != shown ? 1 : 0;
        shown = window.plot().yMaximum();
    }
    EXPECT_EQ(window.plot().yMaximum(), GetParam().yMaximum);
    // Told only when it really changes.
    EXPECT_EQ(changed.count(), changes);
}

// Levels 10 and 11 stand on either side of the zone's edge, where the top goes from 25 to 960.
// Level 0 belongs to neither side: after 5 the axis stays at 25, after 20 it stays at 960, so
// switching off does not rescale the curve still on show.
INSTANTIATE_TEST_SUITE_P(Zones, HighPeriodPlotRangeTest,
                         ::testing::Values(RangeCase{{5}, 25}, RangeCase{{10}, 25},
                                           RangeCase{{11}, 960}, RangeCase{{20}, 960},
                                           RangeCase{{20, 5}, 25}, RangeCase{{5, 20}, 960},
                                           RangeCase{{5, 0}, 25}, RangeCase{{20, 0}, 960},
                                           RangeCase{{3, 7, 0}, 25}, RangeCase{{20, 21, 22}, 960}),
                         [](const auto& param) {
                             // Builds names such as Levels_20_5. GoogleTest wants each name unique
                             // and without spaces or commas, so two cases must not list the same
                             // levels in the same order.
                             std::string name = "Levels";
                             for (const int level : param.param.levels)
                                 name += "_" + std::to_string(level);
                             return name;
                         });

// Paint events reaching a widget, and what they covered.
class PaintCounter : public QObject {
public:
    int count = 0;
    // The union of what was painted, so a spot repainted a hundred times counts once. It answers
    // which parts were ever touched, and count answers how often.
    QRegion painted;

protected:
    // Returning false lets the event go on to the widget, so watching does not stop it from
    // painting.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            ++count;
            painted += static_cast<QPaintEvent*>(event)->region();
        }
        return false;
    }
};

// The rectangles of a QRegion do not overlap, so their areas can simply be added. Widening to
// qint64 before multiplying keeps the product from overflowing an int.
qint64 area(const QRegion& region)
{
    qint64 sum = 0;
    for (const QRect& r : region)
        sum += qint64(r.width()) * r.height();
    return sum;
}

// How many pixels differ by more than a shade in some colour channel.
int pixelsDiffering(const QImage& a, const QImage& b)
{
    // Walks the size of the first image and reads the second at the same places, so callers must
    // make sure that the sizes match. Alpha is ignored. A channel at 100 against 108 still counts
    // as the same; 100 against 109 counts as different.
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q))});
            differing += d > 8 ? 1 : 0;
        }
    return differing;
}

TEST_F(SimulatedMacWindowTest, AHoldRepaintsOnlyTheKeysAndTheLinesThatChanged)
{
    window.resize(window.sizeHint());
    window.show();
    controller.setLevel(5);
    // Eight seconds bring the level into its hold and the pending paints are then handled, so the
    // first full drawing and the climb are over before counting begins.
    mac.advance(8.0);
    QCoreApplication::processEvents();

    BacklightKeyboardView& view = window.keyboardView();
    PaintCounter paints;
    view.installEventFilter(&paints);
    // Through the hold's reversals, and a level change within the zone.
    for (int step = 0; step < 120; ++step) {
        if (step == 60)
            controller.setLevel(6);
        // Events are handled after every single sample. Qt merges updates that wait together, so
        // longer steps would hide how the view is pieced together from small repaints.
        mac.advance(HighPeriodHistory::kSampleInterval);
        QCoreApplication::processEvents();
    }
    ASSERT_GT(paints.count, 0) << "a hold changes the reading";
    // The card's edges, the trackpad and the space between never change.
    EXPECT_LT(area(paints.painted), qint64(view.width()) * view.height() * 3 / 4);
    for (const QPoint corner : {view.rect().topLeft(), view.rect().topRight(),
                                view.rect().bottomLeft(), view.rect().bottomRight()})
        EXPECT_FALSE(paints.painted.contains(corner)) << corner.x() << "," << corner.y();

    // What the pieces add up to is what a view drawn from scratch shows now.
    const QPoint at = view.mapTo(&window, QPoint(0, 0));
    // Reads the pixels the window already has on screen. Calling grab() on the view would draw it
    // afresh and cover up a stale key or line, the very thing looked for.
    const QImage shown =
        window.screen()
            ->grabWindow(window.winId(), at.x(), at.y(), view.width(), view.height())
            .toImage();
    // The fresh view shares the history and the controller, and the clock stands still between the
    // two pictures, so both show the same reading and status.
    BacklightKeyboardView fresh{window.history(), controller};
    fresh.resize(view.size());
    const QImage drawn = fresh.grab().toImage();
    ASSERT_EQ(shown.size(), drawn.size());
    EXPECT_EQ(pixelsDiffering(shown, drawn), 0);
}

TEST_F(SimulatedMacWindowTest, AtRestNothingRepaints)
{
    window.resize(window.sizeHint());
    window.show();
    controller.setLevel(20);
    // Three seconds let the level settle, and the paints still waiting are handled before the
    // filters go on. Otherwise leftovers from the start would be counted as paints at rest.
    mac.advance(3.0);
    QCoreApplication::processEvents();

    PaintCounter plotPaints;
    PaintCounter keyboardPaints;
    window.plot().installEventFilter(&plotPaints);
    window.keyboardView().installEventFilter(&keyboardPaints);
    for (int second = 0; second < 30; ++second) {
        mac.advance(1.0);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(plotPaints.count, 0);
    EXPECT_EQ(keyboardPaints.count, 0);

    // The counterpart to the zeros above: a change of level must reach both counters, which shows
    // that the filters really were listening during the quiet half minute.
    controller.setLevel(22);
    mac.advance(0.2);
    QCoreApplication::processEvents();
    EXPECT_GT(plotPaints.count, 0);
    EXPECT_GT(keyboardPaints.count, 0);
}

// --- the controls ---

struct ControlCase {
    const char* name;
    std::function<void(sim::SimulatedMac&)> before;
    // A function and not a reference, because the cases are listed before any window exists. The
    // lambdas must spell out MachineKey& as their return type: left to deduction they would return
    // by value, and a widget cannot be copied.
    std::function<MachineKey&(SimulatedMacControls&)> key;
    std::function<void(sim::SimulatedMac&, InputActivity&)> check;
};

void PrintTo(const ControlCase& c, std::ostream* os)
{
    *os << c.name;
}

class SimulatedMacControlsTest : public SimulatedMacWindowTest,
                                 public ::testing::WithParamInterface<ControlCase> {};

TEST_P(SimulatedMacControlsTest, KeyDoesWhatItSays)
{
    // Some time without input first, so a fresh input stands out.
    mac.advance(5.0);
    GetParam().before(mac);
    // Brings the keys up to date after the preparation, since what it did decides which of them
    // are enabled and what a press will do.
    controls().refresh();
    MachineKey& key = GetParam().key(controls());
    ASSERT_TRUE(key.isEnabled());
    key.click();
    // The clock does not move between the click and the check, so input from the click is exactly
    // 0.0 seconds old while anything older is at least 5.
    InputActivity activity(mac.macApis().registry, mac.macApis().input);
    GetParam().check(mac, activity);
}

// The same reading as the fixture's sinceInput(), as a free function because the lambdas in the
// table below have no fixture to call it on.
double since(sim::SimulatedMac& mac, quint32 type)
{
    return mac.macApis().input.secondsSinceLastEventType(
        platform::InputEventSource::kHidSystemState, type);
}

void nothing(sim::SimulatedMac&) {}

INSTANTIATE_TEST_SUITE_P(
    Keys, SimulatedMacControlsTest,
    ::testing::Values(
        ControlCase{"typeBuiltIn", nothing,
                    [](SimulatedMacControls& c) -> MachineKey& {
                        return c.activityKey(Activity::typeBuiltIn);
                    },
                    [](sim::SimulatedMac&, InputActivity& a) {
                        EXPECT_EQ(a.secondsSinceKeystroke(true), 0.0);
                    }},
        ControlCase{"typeExternal", [](sim::SimulatedMac& m) { m.attachExternalKeyboard(); },
                    [](SimulatedMacControls& c) -> MachineKey& {
                        return c.activityKey(Activity::typeExternal);
                    },
                    [](sim::SimulatedMac&, InputActivity& a) {
                        EXPECT_EQ(a.secondsSinceKeystroke(false), 0.0);
                        // The argument tells the keyboards apart: true asks for the built-in one,
                        // false for the others. Typing on the external keyboard must leave the
                        // built-in one's age at the five seconds or more it already had.
                        EXPECT_GE(a.secondsSinceKeystroke(true), 5.0);
                    }},
        ControlCase{"modifierAlone", nothing,
                    [](SimulatedMacControls& c) -> MachineKey& {
                        return c.activityKey(Activity::pressModifier);
                    },
                    [](sim::SimulatedMac& m, InputActivity&) {
                        // A modifier by itself arrives as a change of flags and not as a key
                        // press, so the key-down age has to stay old.
                        EXPECT_EQ(since(m, platform::InputEventSource::kFlagsChanged), 0.0);
                        EXPECT_GE(since(m, platform::InputEventSource::kKeyDown), 5.0);
                    }},
        ControlCase{"pointer", nothing,
                    [](SimulatedMacControls& c) -> MachineKey& {
                        return c.activityKey(Activity::movePointer);
                    },
                    [](sim::SimulatedMac& m, InputActivity&) {
                        EXPECT_EQ(since(m, sim::SimInput::kMouseMoved), 0.0);
                        EXPECT_GE(since(m, platform::InputEventSource::kKeyDown), 5.0);
                    }},
        ControlCase{
            "attachKeyboard", nothing,
            [](SimulatedMacControls& c) -> MachineKey& { return c.externalKeyboardKey(); },
            [](sim::SimulatedMac& m, InputActivity&) { EXPECT_TRUE(m.hasExternalKeyboard()); }},
        ControlCase{
            "removeKeyboard", [](sim::SimulatedMac& m) { m.attachExternalKeyboard(); },
            [](SimulatedMacControls& c) -> MachineKey& { return c.externalKeyboardKey(); },
            [](sim::SimulatedMac& m, InputActivity&) { EXPECT_FALSE(m.hasExternalKeyboard()); }},
        ControlCase{"sleepDisplay", nothing,
                    [](SimulatedMacControls& c) -> MachineKey& { return c.displayKey(); },
                    [](sim::SimulatedMac& m, InputActivity&) {
                        // Display sleep and system sleep are separate states. The display can
                        // sleep alone, while the sleepSystem case below expects the display to go
                        // with the system.
                        EXPECT_TRUE(m.isDisplayAsleep());
                        EXPECT_FALSE(m.isSystemAsleep());
                    }},
        ControlCase{
            "wakeDisplay", [](sim::SimulatedMac& m) { m.sleepDisplay(); },
            [](SimulatedMacControls& c) -> MachineKey& { return c.displayKey(); },
            [](sim::SimulatedMac& m, InputActivity&) { EXPECT_FALSE(m.isDisplayAsleep()); }},
        ControlCase{"sleepSystem", nothing,
                    [](SimulatedMacControls& c) -> MachineKey& { return c.systemKey(); },
                    [](sim::SimulatedMac& m, InputActivity&) {
                        EXPECT_TRUE(m.isSystemAsleep());
                        EXPECT_TRUE(m.isDisplayAsleep());
                    }},
        ControlCase{"wakeSystem", [](sim::SimulatedMac& m) { m.sleepSystem(); },
                    [](SimulatedMacControls& c) -> MachineKey& { return c.systemKey(); },
                    [](sim::SimulatedMac& m, InputActivity&) {
                        EXPECT_FALSE(m.isSystemAsleep());
                        EXPECT_FALSE(m.isDisplayAsleep());
                    }},
        ControlCase{"darkWake", [](sim::SimulatedMac& m) { m.sleepSystem(); },
                    [](SimulatedMacControls& c) -> MachineKey& { return c.darkWakeKey(); },
                    [](sim::SimulatedMac& m, InputActivity&) {
                        // A dark wake is the state in between: the system runs again but the
                        // display stays asleep, where the full wake in the case above brings back
                        // both.
                        EXPECT_FALSE(m.isSystemAsleep());
                        EXPECT_TRUE(m.isDisplayAsleep());
                    }}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(SimulatedMacWindowTest, KeysThatCannotActAreDisabled)
{
    EXPECT_FALSE(controls().activityKey(Activity::typeExternal).isEnabled());
    EXPECT_FALSE(controls().repeatKey(Activity::typeExternal).isEnabled());
    EXPECT_FALSE(controls().darkWakeKey().isEnabled());
    EXPECT_FALSE(controls().offerUpdateKey().isEnabled());

    // Sleep from elsewhere is heard of at once.
    mac.sleepSystem();
    // No refresh() is called here, unlike in KeyDoesWhatItSays: the controls must follow the
    // machine by themselves when something other than their own keys puts it to sleep.
    EXPECT_TRUE(controls().darkWakeKey().isEnabled());
    EXPECT_TRUE(controls().systemKey().isLit());
    mac.wakeSystem();
    EXPECT_FALSE(controls().darkWakeKey().isEnabled());
    EXPECT_FALSE(controls().displayKey().isLit());
}

TEST_F(SimulatedMacWindowTest, IdleDimKeysSetTheSystemTimeAndShowIt)
{
    const QList<MachineKey*>& keys = controls().idleDimKeys();
    // The loop uses one index for both lists, so they must be equally long and in the same order;
    // a mismatch ends the test before anything is read out of range.
    ASSERT_EQ(static_cast<std::size_t>(keys.size()), SimulatedMacControls::kIdleDimTimes.size());
    for (qsizetype i = 0; i < keys.size(); ++i) {
        keys[i]->click();
        SCOPED_TRACE(keys[i]->title().toStdString());
        EXPECT_EQ(mac.idleDimTime(),
                  SimulatedMacControls::kIdleDimTimes[static_cast<std::size_t>(i)]);
        // The keys work as one choice: after each click exactly the clicked one is lit, and the
        // one lit before must have gone out.
        for (qsizetype j = 0; j < keys.size(); ++j)
            EXPECT_EQ(keys[j]->isLit(), i == j);
    }
    EXPECT_EQ(keys.front()->title(), QStringLiteral("5 s"));
    EXPECT_EQ(keys.back()->title(), QStringLiteral("Never"));
}

TEST_F(SimulatedMacWindowTest, RepeatKeepsThePersonBusyUntilStopped)
{
    MachineKey& repeat = controls().repeatKey(Activity::typeBuiltIn);
    repeat.click();
    EXPECT_TRUE(repeat.isLit());
    // The reading is at most one sample old; the history's own test holds each sample to
    // the driver's reading at its time.
    for (int step = 0; step < 40; ++step) {
        mac.advance(0.25);
        ASSERT_LE(sinceInput(platform::InputEventSource::kKeyDown),
                  SimulatedMacActions::kRepeatInterval)
            << "at step " << step;
    }
    repeat.click();
    EXPECT_FALSE(repeat.isLit());
    mac.advance(3.0);
    EXPECT_GE(sinceInput(platform::InputEventSource::kKeyDown), 3.0);
}

// The window is deleted when closed in the program; a repeat set going in it goes on, and
// the next window shows it.
TEST_F(SimulatedMacWindowTest, ARepeatOutlivesTheWindowThatStartedIt)
{
    auto first = std::make_unique<SimulatedMacWindow>(actions, controller);
    first->controls().repeatKey(Activity::movePointer).click();
    first.reset();
    mac.advance(3.0);
    EXPECT_LE(sinceInput(sim::SimInput::kMouseMoved), SimulatedMacActions::kRepeatInterval);

    const SimulatedMacWindow second(actions, controller);
    MachineKey& repeat = second.controls().repeatKey(Activity::movePointer);
    EXPECT_TRUE(repeat.isLit());
    repeat.click();
    EXPECT_FALSE(actions.isRepeating(Activity::movePointer));
}

TEST_F(SimulatedMacWindowTest, RemovingTheExternalKeyboardStopsItsRepeat)
{
    controls().externalKeyboardKey().click();
    controls().repeatKey(Activity::typeExternal).click();
    ASSERT_TRUE(actions.isRepeating(Activity::typeExternal));

    controls().externalKeyboardKey().click();
    EXPECT_FALSE(actions.isRepeating(Activity::typeExternal));
    EXPECT_FALSE(controls().repeatKey(Activity::typeExternal).isLit());
    EXPECT_FALSE(controls().repeatKey(Activity::typeExternal).isEnabled());
    // Nothing presses keys on the keyboard that is gone.
    mac.advance(3.0);
    EXPECT_GE(sinceInput(platform::InputEventSource::kKeyDown), 3.0);
}

// The updater's delegates, recording what reaches them.
class RecordingUpdaterDelegates : public platform::UpdaterDelegate,
                                  public platform::UserDriverDelegate {
public:
    std::vector<QString> offered;
    // What willInstallUpdateOnQuit() returns: true takes the update, false turns it down. Set it
    // before the offer key is clicked.
    bool answer = true;

    // Notes the version and gives the prepared answer. The function handed over is neither kept
    // nor called, so no installation is started from here.
    bool willInstallUpdateOnQuit(const platform::UpdateItem& item, std::function<void()>) override
    {
        offered.push_back(item.displayVersionString);
        return answer;
    }
    void updaterWillRelaunchApplication() override {}
    bool supportsGentleScheduledUpdateReminders() const override { return true; }
    bool standardUserDriverShouldHandleShowingScheduledUpdate(const platform::UpdateItem&,
                                                              bool) override
    {
        return true;
    }
    void standardUserDriverWillHandleShowingUpdate(bool, const platform::UpdateItem&,
                                                   const platform::UpdateState&) override
    {}
    void standardUserDriverDidReceiveUserAttention(const platform::UpdateItem&) override {}
    void standardUserDriverWillShowModalAlert() override {}
    void standardUserDriverWillFinishUpdateSession() override {}
};

TEST(SimulatedMacOfferUpdateTest, OffersADownloadedUpdateToTheProgram)
{
    for (bool taken : {true, false}) {
        SCOPED_TRACE(taken);
        sim::SimulatedMac mac;
        SimMacParts parts{mac};
        Controller controller(parts.platform(), parts.technique());
        RecordingUpdaterDelegates delegates;
        delegates.answer = taken;
        const auto updaterController =
            mac.updateFramework().makeStandardUpdaterController(true, delegates, delegates);
        SimulatedMacActions actions(mac);
        SimulatedMacWindow window(actions, controller);

        MachineKey& offer = window.controls().offerUpdateKey();
        ASSERT_TRUE(offer.isEnabled());
        offer.click();
        EXPECT_EQ(delegates.offered, std::vector<QString>{SimulatedMacActions::kOfferedVersion});
        EXPECT_EQ(offer.detail().contains(QStringLiteral("not taken")), !taken);
    }
}

} // namespace
} // namespace vespera

namespace vespera {
namespace {

// Every key's title and detail fit its face at full size, neither shrunk nor cut.
void expectEveryLabelInFull(const SimulatedMacWindow& window, const char* when)
{
    const QFont title = OneLineText::systemFont(MachineKey::kTitlePixelSize, QFont::DemiBold);
    const QFont detail = OneLineText::systemFont(MachineKey::kDetailPixelSize, QFont::Medium);
    for (const MachineKey* key : window.findChildren<MachineKey*>()) {
        // The room for text is the key's width less the padding on both sides. Text widths are
        // fractional while widget widths are whole, hence the half pixel of slack: with room for
        // 80, a text of 80.4 passes and one of 80.6 fails.
        const qreal room = key->width() - 2 * MachineKey::kHorizontalPadding;
        EXPECT_LE(OneLineText::naturalSize(key->title(), title).width(), room + 0.5)
            << when << ": " << key->title().toStdString();
        EXPECT_LE(OneLineText::naturalSize(key->detail(), detail).width(), room + 0.5)
            << when << ": " << key->detail().toStdString();
    }
}

TEST(SimulatedMacWindowLabels, EveryLabelReadsInFullAtTheDefaultSize)
{
    sim::SimulatedMac mac;
    SimMacParts parts{mac};
    KeyboardBrightnessController controller{parts.platform(), parts.technique()};
    UpdateReminder reminder(parts.platform(), mac.windows(), mac.appServices().applicationCenter);
    const auto updaterController =
        mac.updateFramework().makeStandardUpdaterController(true, reminder, reminder);
    SimulatedMacActions actions{mac};
    SimulatedMacWindow window{actions, controller};
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.show();
    QCoreApplication::processEvents();
    const QSize defaultSize = window.size();
    expectEveryLabelInFull(window, "at first");

    // The keys' other texts, the longest among them.
    MachineKey& keyboard = window.controls().externalKeyboardKey();
    const QString firstTitle = keyboard.title();
    keyboard.click();
    EXPECT_NE(keyboard.title(), firstTitle);
    window.controls().offerUpdateKey().click();
    window.controls().displayKey().click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(window.controls().offerUpdateKey().detail().contains(QStringLiteral("taken")))
        << window.controls().offerUpdateKey().detail().toStdString();
    EXPECT_EQ(window.size(), defaultSize);
    expectEveryLabelInFull(window, "after the texts changed");
}

} // namespace
} // namespace vespera
