// The onboarding by keyboard alone: a ring on whatever has the focus, Return for each
// page's main button, Tab through the second page's link and switches, and an
// accessibility tree with nothing silent in it.
#include "common/AccessibleTree.h"
#include "common/SimMacParts.h"
#include "platform/sim/SimUrlOpener.h"
#include "platform/sim/SimulatedMac.h"
#include "ui/kit/FocusRing.h"
#include "ui/onboarding/HowItWorksPage.h"
#include "ui/onboarding/LinkButton.h"
#include "ui/onboarding/PrimaryButton.h"
#include "ui/onboarding/SplashSwitch.h"
#include "ui/onboarding/SplashView.h"
#include "ui/onboarding/SplashWindow.h"
#include "ui/onboarding/WelcomePage.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace vespera {
namespace {

// Sends synthesized keys to an active SplashWindow on a simulated Mac and checks where the focus,
// the focus ring and the accessible nodes end up. SetUp presents the window, press() sends a key
// to the widget that has the focus at that moment, and ringed() looks for a visible ring aimed at
// a given widget. Page changes and the dismissal run on simulated time, so a test has to advance
// mac past them before it checks their result.
class OnboardingKeyboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<SplashWindow>(
            parts.platform(), mac.appServices(), [this] { ++dismissals; }, nullptr, nullptr, true);
        window->present();
        // QApplication::focusWidget() is null while no window of the application is active. A
        // failure here is fatal in SetUp, so the test body does not run.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Looked up again on each call, so a run of Tabs follows the focus; with no focus widget
        // the window itself gets the key.
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : window.get(), key, modifiers);
    }

    // The ring of the page that holds the focus, if it rings `widget`.
    static bool ringed(QWidget* widget)
    {
        // The ring may be a child of the widget or of an ancestor, so the walk climbs to the top
        // and looks at direct children on each level.
        for (QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
            for (FocusRing* ring : w->findChildren<FocusRing*>(Qt::FindDirectChildrenOnly)) {
                if (ring->target() == widget && ring->isVisible())
                    return true;
            }
        }
        return false;
    }

    SplashView& view() { return window->view(); }

    // Declared first because parts is built from it; members die in reverse order, so the window
    // goes before both.
    sim::SimulatedMac mac;
    SimMacParts parts{mac};
    std::unique_ptr<SplashWindow> window;
    int dismissals = 0;
};

TEST_F(OnboardingKeyboardTest, ReturnContinuesFromTheFirstPage)
{
    PrimaryButton& next = view().welcomePage()->continueButton();
    EXPECT_EQ(QApplication::focusWidget(), &next) << "Continue is the page's default";
    EXPECT_FALSE(ringed(&next)) << "no ring before the keyboard is used, as in the settings";
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), &next) << "the page's only control";
    EXPECT_TRUE(ringed(&next));
    press(Qt::Key_Return);
    EXPECT_EQ(view().currentPage(), 1);
}

TEST_F(OnboardingKeyboardTest, SecondPageStartsOnGetStartedAndTabsThroughEveryControl)
{
    view().showNextPage();
    // The extra 0.1 s puts the check after the end of the page change.
    mac.advance(SplashView::kPageChangeDuration + 0.1);
    HowItWorksPage& page = *view().howItWorksPage();
    EXPECT_EQ(QApplication::focusWidget(), &page.getStartedButton())
        << "never the link, which a stray Space would open";
    EXPECT_FALSE(ringed(&page.getStartedButton())) << "no ring before Tab";

    // The focus starts on Get Started, so the first Tab wraps round to the link and the fourth
    // comes back to the start.
    const QList<QWidget*> order{&page.learnMore(), &page.loginSwitch(), &page.updatesSwitch(),
                                &page.getStartedButton()};
    for (QWidget* control : order) {
        press(Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), control);
        EXPECT_TRUE(ringed(control)) << control->metaObject()->className();
    }

    // Space acts on the focused control only.
    const bool updates = page.updatesSwitch().isOn();
    page.updatesSwitch().setFocus(Qt::TabFocusReason);
    press(Qt::Key_Space);
    EXPECT_NE(page.updatesSwitch().isOn(), updates);
    EXPECT_TRUE(mac.urlOpener().opened().isEmpty());
    page.learnMore().setFocus(Qt::TabFocusReason);
    press(Qt::Key_Space);
    EXPECT_EQ(mac.urlOpener().opened().size(), 1);

    // Return is "Get Started" wherever the focus is.
    page.loginSwitch().setFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    // The dismissal is requested after a delay, so right after Return the count is still 0.
    mac.advance(SplashView::kDismissDelay + 0.1);
    EXPECT_EQ(dismissals, 1);
}

TEST_F(OnboardingKeyboardTest, AccessibilityTreeHasNothingSilent)
{
    for (int pageIndex : {0, 1}) {
        SCOPED_TRACE(pageIndex);
        if (pageIndex == 1) {
            view().showNextPage();
            // The last step row is in 1.3 s after the page appears, so the tree is read with the
            // rows at rest.
            mac.advance(SplashView::kPageChangeDuration + 1.5);
        }
        const std::vector<test::AccessibleNode> tree = test::accessibleTree(window.get());
        EXPECT_TRUE(test::silentLeaves(tree).empty()) << test::dump(tree).toStdString();
    }
}

} // namespace
} // namespace vespera
