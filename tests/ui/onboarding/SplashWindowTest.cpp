// The onboarding window: its kind of window, its place on the screen, being dragged, and
// the fade that ends it, and its frames adding up to what it shows.
#include "ui/onboarding/SplashWindow.h"

#include "common/SimMacParts.h"
#include "platform/DefaultsKeys.h"
#include "platform/qt/QtApplicationWindows.h"
#include "platform/sim/SimulatedMac.h"
#include "ui/onboarding/PrimaryButton.h"
#include "ui/onboarding/SplashTitle.h"
#include "ui/onboarding/SplashView.h"
#include "ui/onboarding/WelcomePage.h"

#include <QGuiApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace vespera;

namespace {

// The fixture plays the window's owner: it holds the window through a QPointer, answers the
// dismiss callback by calling dismiss(), and deletes the window when finished is emitted. The
// QPointer clears itself on deletion, so the tests can check that the window was released by
// testing the pointer.
class OnboardingWindow : public testing::Test {
protected:
    void SetUp() override
    {
        // The callback reads the pointer when it runs, not when it is created: window is still
        // null while the constructor runs, and null again after the release. The closing true asks
        // for the composited form, with shadow margin and translucency, whatever display the test
        // runs on.
        window = new SplashWindow(
            parts.platform(), mac.appServices(),
            [this] {
                ++dismissRequests;
                if (window)
                    window->dismiss();
            },
            nullptr, {}, true);
        // Lets the window count as visible and run its show and hide logic without appearing on
        // the display.
        window->setAttribute(Qt::WA_DontShowOnScreen);
        QObject::connect(window, &SplashWindow::finished, [this] {
            // The handler runs directly inside the emission, so the window is gone before emit
            // returns, and SplashWindow must not touch its members after emitting finished.
            ++finishes;
            // The owner releases the window from here.
            delete window.data();
        });
    }
    // After a finished fade the pointer is already null and the delete does nothing. Otherwise the
    // window goes here, before the simulated Mac and the parts it was built from.
    void TearDown() override { delete window.data(); }

    bool completed() { return mac.userDefaults().boolForKey(keys::kHasCompletedOnboarding); }

    // Declared before parts, which is built from it, and so destroyed after it.
    sim::SimulatedMac mac;
    SimMacParts parts{mac};
    QPointer<SplashWindow> window;
    int dismissRequests = 0;
    int finishes = 0;
};

} // namespace

TEST_F(OnboardingWindow, IsABorderlessFloatingTranslucentWindowCentredOnTheScreen)
{
    window->present();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isWindow());
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
        << "the floating level, above normal windows";
    EXPECT_TRUE(window->testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_EQ(window->property(platform::QtApplicationWindows::kClassNameProperty).toString(),
              SplashWindow::kWindowClassName);

    // The content is the window without its shadow margin, in screen coordinates; centring is
    // judged on this rectangle.
    const QRect content = window->contentGeometry();
    EXPECT_EQ(content.size(), QSize(480, 600));
    EXPECT_EQ(window->view().size(), QSize(480, 600));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // QRectF keeps the half pixels that QRect::center() would drop. An odd leftover cannot be
    // split evenly: on a screen 1025 wide, 545 pixels remain, the content starts at 272, and its
    // centre is 512 against 512.5. Hence the tolerance of 0.5.
    const QPointF offCentre = QRectF(content).center() - QRectF(screen).center();
    EXPECT_LE(std::abs(offCentre.x()), 0.5);
    EXPECT_LE(std::abs(offCentre.y()), 0.5);
    // The shadow's margin surrounds the content evenly.
    EXPECT_EQ(
        window->view().geometry(),
        QRect(QPoint(SplashWindow::kShadowMargin, SplashWindow::kShadowMargin), QSize(480, 600)));
}

TEST(OnboardingWindowWithoutCompositor, IsJustTheViewOnAnOpaqueBackdrop)
{
    sim::SimulatedMac mac;
    SimMacParts parts{mac};
    SplashWindow window(parts.platform(), mac.appServices(), {}, nullptr, {}, false);
    window.setAttribute(Qt::WA_DontShowOnScreen);
    window.present();
    EXPECT_FALSE(window.testAttribute(Qt::WA_TranslucentBackground))
        << "a translucent window turns black where nothing composites it";
    EXPECT_EQ(window.size(), QSize(480, 600)) << "no margin for a shadow";
    EXPECT_EQ(window.view().geometry(), QRect(0, 0, 480, 600));
    EXPECT_EQ(window.view().backdrop().fillColor().alpha(), 255);
    // Every pixel, corners included, is drawn opaque.
    const QImage shot = window.grab().toImage();
    // The last column and row of a 480 by 600 image are 479 and 599.
    for (const QPoint p : {QPoint(0, 0), QPoint(479, 0), QPoint(0, 599), QPoint(479, 599)})
        EXPECT_EQ(qAlpha(shot.pixel(p)), 255) << p.x() << "," << p.y();
}

TEST(OnboardingWindowWithoutCompositor, OffscreenCountsAsNoCompositor)
{
    sim::SimulatedMac mac;
    SimMacParts parts{mac};
    // The composited argument is left out here, so the window has to work it out from the platform
    // it runs on.
    SplashWindow window(parts.platform(), mac.appServices(), {});
    EXPECT_FALSE(window.isComposited());
}

TEST_F(OnboardingWindow, MovesWhenItsBackgroundIsDragged)
{
    window->present();
    const QPoint start = window->pos();
    // On the title: not a control, so the drag reaches the window.
    SplashTitle& title = window->view().welcomePage()->title();
    const QPoint at = title.rect().center();
    QTest::mousePress(&title, Qt::LeftButton, {}, at);
    // Positions are local to the title, which moves along with the window. The release below
    // therefore lies further along on the screen than this move did, and the expected position
    // shows that it adds no second shift.
    QTest::mouseMove(&title, at + QPoint(30, 20));
    QTest::mouseRelease(&title, Qt::LeftButton, {}, at + QPoint(30, 20));
    EXPECT_EQ(window->pos(), start + QPoint(30, 20));
}

TEST_F(OnboardingWindow, FadeRecordsCompletionFirstThenDimsInTwentySteps)
{
    window->present();
    // The spy is attached before dismiss(), so it would also count a change emitted at the start
    // of the fade.
    QSignalSpy opacity(window.data(), &SplashWindow::fadeOpacityChanged);
    window->dismiss();
    EXPECT_TRUE(completed()) << "written when the fade starts";
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->fadeOpacity(), 1.0);

    mac.advance(SplashWindow::kFadeInterval);
    // After step n of 20 the opacity is (1 - n/20) squared; the first step gives 0.95 * 0.95 =
    // 0.9025.
    EXPECT_DOUBLE_EQ(window->fadeOpacity(), 0.9025);
    // Qt keeps a widget's window opacity in 8 bits, so the value read back can be off by up to
    // 1/255.
    EXPECT_NEAR(window->windowOpacity(), 0.9025, 1.0 / 255);
    window->dismiss(); // a second request does not restart the fade

    // Steps 2 to 19 follow the same curve, down to 0.05 * 0.05 = 0.0025. The twentieth is taken
    // separately below because it ends the fade and deletes the window.
    for (int step = 2; step < SplashWindow::kFadeSteps; ++step) {
        mac.advance(SplashWindow::kFadeInterval);
        const double t = step / 20.0;
        ASSERT_NEAR(window->fadeOpacity(), (1 - t) * (1 - t), 1e-12) << "step " << step;
        ASSERT_TRUE(window->isVisible());
    }
    EXPECT_EQ(finishes, 0);
    mac.advance(SplashWindow::kFadeInterval);
    // One change for each step: neither starting the fade nor the repeated dismiss() added
    // another. The spy keeps its count although the window is gone.
    EXPECT_EQ(opacity.count(), SplashWindow::kFadeSteps);
    EXPECT_EQ(finishes, 1);
    EXPECT_FALSE(window) << "released by its owner when it finished";
    // A timer left running would fire in this extra second and finish a second time.
    mac.advance(1.0);
    EXPECT_EQ(finishes, 1);
    EXPECT_TRUE(mac.scheduler().pendingTimers().empty());
}

TEST_F(OnboardingWindow, LastTickLeavesItInvisibleAndHidden)
{
    // Removes the fixture's handler, which would delete the window, so that its state after the
    // last tick can be examined. The replacement only counts.
    QObject::disconnect(window, &SplashWindow::finished, nullptr, nullptr);
    QObject::connect(window, &SplashWindow::finished, [this] { ++finishes; });
    window->present();
    window->dismiss();
    // The extra nanosecond covers rounding: twenty intervals added one after another may come out
    // slightly later than their product, which would leave the last tick pending.
    mac.advance(SplashWindow::kFadeInterval * SplashWindow::kFadeSteps + 1e-9);
    EXPECT_EQ(window->fadeOpacity(), 0);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(finishes, 1);
    EXPECT_EQ(SplashWindow::fadeOpacityAfter(SplashWindow::kFadeSteps), 0);
}

TEST_F(OnboardingWindow, GetStartedEndsInTheWindowsFade)
{
    window->present();
    mac.advance(1.0);
    QTest::mouseClick(&window->view().welcomePage()->continueButton(), Qt::LeftButton);
    mac.advance(2.0);
    window->view().getStarted();
    // Just past the delay, the view has asked for dismissal through the callback and the fixture
    // has called dismiss(). Completion is therefore recorded while the window still exists.
    mac.advance(SplashView::kDismissDelay + 0.001);
    EXPECT_EQ(dismissRequests, 1);
    EXPECT_TRUE(completed());
    EXPECT_TRUE(window);
    // Long enough for the whole fade to run out.
    mac.advance(0.5);
    EXPECT_EQ(finishes, 1);
    EXPECT_FALSE(window);
    EXPECT_TRUE(mac.scheduler().pendingTimers().empty()) << "a finished onboarding costs nothing";
}

TEST_F(OnboardingWindow, ClosedAnotherWayItFinishesWithoutCompleting)
{
    window->present();
    // close() does not pass through dismiss(), where completion is recorded, yet finished must
    // still be emitted so that the owner lets go of the window.
    window->close();
    EXPECT_EQ(finishes, 1);
    EXPECT_FALSE(window);
    EXPECT_FALSE(completed()) << "the onboarding comes back at the next launch";
    EXPECT_TRUE(mac.scheduler().pendingTimers().empty());
}

// A composited window, shown: the welcome page's pulse repaints it piece by piece, and
// the pieces add up to the window drawn from scratch, shadow and backdrop included.
TEST(OnboardingWindowFrames, PulseFramesLeaveTheWindowAsItIsDrawnAfresh)
{
    sim::SimulatedMac mac;
    SimMacParts parts{mac};
    SplashWindow window(parts.platform(), mac.appServices(), {}, nullptr, {}, true);
    // Shown for real, without WA_DontShowOnScreen, because the comparison below reads the window
    // back from the screen.
    window.present();
    QCoreApplication::processEvents();
    // Through the fade-in and most of a cycle of the keyboard and the title's glow.
    for (int frame = 0; frame < 150; ++frame) {
        // Events are processed after each single frame so that its repaint happens by itself. Qt
        // merges pending updates, and one long advance would not exercise the piecewise painting.
        mac.advance(WelcomePage::kPulseFrameInterval);
        QCoreApplication::processEvents();
    }
    // If the pulse had stopped, the last frames would have repainted nothing and the comparison
    // would prove little.
    ASSERT_TRUE(window.view().welcomePage()->isAnimating());

    // The screen here shows the window over black: its premultiplied colours.
    const QImage shown = window.screen()
                             ->grabWindow(window.winId(), 0, 0, window.width(), window.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    // Over black a premultiplied colour is what the screen shows: white at half opacity is stored
    // as about 128 and appears as about 128. The colour channels can thus be compared directly and
    // alpha ignored.
    const QImage fresh =
        window.grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(shown.size(), fresh.size());
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(shown.constScanLine(y));
        const auto* b = reinterpret_cast<const QRgb*>(fresh.constScanLine(y));
        for (int x = 0; x < shown.width(); ++x) {
            // The largest difference among the three channels; up to 2 is accepted as rounding
            // from blending in pieces.
            const int d =
                std::max({std::abs(qRed(a[x]) - qRed(b[x])), std::abs(qGreen(a[x]) - qGreen(b[x])),
                          std::abs(qBlue(a[x]) - qBlue(b[x]))});
            differing += d > 2 ? 1 : 0;
        }
    }
    EXPECT_EQ(differing, 0);
}
