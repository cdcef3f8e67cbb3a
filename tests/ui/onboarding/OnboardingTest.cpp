// The onboarding view on the simulated Mac: the two pages, their animations on the
// virtual clock, the switches acting on the login item and the user defaults, and the
// request to close at the end.
#include "app/LoginItemWorker.h"
#include "app/ProductLinks.h"
#include "common/ParamNames.h"
#include "common/QtPrinters.h"
#include "common/SimMacParts.h"
#include "platform/AppServices.h"
#include "platform/DefaultsKeys.h"
#include "platform/NoUpdateFramework.h"
#include "platform/SystemInfo.h"
#include "platform/UpdateFramework.h"
#include "platform/sim/SimLoginItem.h"
#include "platform/sim/SimUrlOpener.h"
#include "platform/sim/SimulatedMac.h"
#include "ui/kit/KeyboardVisualization.h"
#include "ui/onboarding/BrandText.h"
#include "ui/onboarding/HowItWorksPage.h"
#include "ui/onboarding/LinkButton.h"
#include "ui/onboarding/PrimaryButton.h"
#include "ui/onboarding/SplashSwitch.h"
#include "ui/onboarding/SplashTitle.h"
#include "ui/onboarding/SplashView.h"
#include "ui/onboarding/StepRow.h"
#include "ui/onboarding/WelcomePage.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTest>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

using namespace vespera;
using platform::LoginItemStatus;
using sim::SimLoginItem;

namespace {

// Runs SplashView against simulated services and moves time by hand, so animations are checked at
// chosen moments. A test opens the view, usually through open() or toSecondPage(), advances mac,
// and then reads the page or what the login item, user defaults and URL opener have recorded. The
// fixture passes its own LoginItemWorker to the view so that a test can drain it; the views built
// inside test bodies leave that argument out. The parameterized fixtures derive from this one to
// run one body over a table of moments or stored choices.
class Onboarding : public testing::Test {
protected:
    void open() { open(mac.appServices()); }
    void open(const platform::AppServices& services)
    {
        view = std::make_unique<SplashView>(
            parts.platform(), services, [this] { ++dismissals; }, nullptr, &loginItemWorker);
        // The view still counts as shown, with its show events and isVisible(), but no window
        // appears on the screen.
        view->setAttribute(Qt::WA_DontShowOnScreen);
        view->show();
    }

    HowItWorksPage& toSecondPage()
    {
        // A view that a test has already opened, perhaps with other services, is kept.
        if (!view)
            open();
        // No time is advanced here, so the returned page stands at 0 s: its slide and its rows
        // have yet to move.
        view->showNextPage();
        return *view->howItWorksPage();
    }

    // Reading the status changes nothing, so those calls are dropped. The order is kept, which
    // makes back() the last change that reached the login item.
    std::vector<SimLoginItem::Call> changes()
    {
        std::vector<SimLoginItem::Call> result;
        for (SimLoginItem::Call c : mac.loginItem().calls())
            if (c != SimLoginItem::Call::Status)
                result.push_back(c);
        return result;
    }

    // deleteLater() posts an event that normally waits for the event loop. Sending it by hand
    // makes the deletion happen at a known point in the test.
    void deleteLaterNow() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // The parts, the worker and the view depend on mac, so it comes first; the view is declared
    // after them and is destroyed before them.
    sim::SimulatedMac mac;
    SimMacParts parts{mac};
    LoginItemWorker loginItemWorker{mac.loginItem()};
    std::unique_ptr<SplashView> view;
    int dismissals = 0;
};

} // namespace

TEST_F(Onboarding, WelcomePageFadesInAndItsTitleGlowPulses)
{
    open();
    WelcomePage& page = *view->welcomePage();
    EXPECT_EQ(view->currentPage(), 0);
    EXPECT_TRUE(page.hasAppeared());
    EXPECT_EQ(page.appearance(), 0) << "transparent until it has faded in";
    mac.advance(0.3);
    EXPECT_GT(page.appearance(), 0.5) << "ease-out: more than half-way at half the time";
    EXPECT_LT(page.appearance(), 1);
    mac.advance(0.3);
    EXPECT_EQ(page.appearance(), 1);

    // The glow keeps pulsing, 2 s each way, between 0.6 and 1.0.
    const struct {
        // Seconds since the page appeared. A full cycle takes 4 s, so 3.0 is half-way down from
        // 1.0 to 0.6, which gives 0.8, and 100.0 is 25 whole cycles, back at 0.6.
        double at;
        double glow;
    } pulse[] = {{1.0, 0.8}, {2.0, 1.0}, {3.0, 0.8}, {4.0, 0.6}, {6.0, 1.0}, {100.0, 0.6}};
    // The fade above has already used 0.3 + 0.3 s, so the first step, to 1.0, advances by 0.4.
    double now = 0.6;
    for (const auto& p : pulse) {
        mac.advance(p.at - now);
        now = p.at;
        EXPECT_NEAR(page.glowOpacity(), p.glow, 0.01) << p.at << " s";
        EXPECT_NEAR(page.title().glowOpacity(), p.glow, 0.01) << p.at << " s";
        // The pure function is exact at any moment, hence 1e-9. The page and its title hold the
        // value of their latest frame, hence the 0.01 above.
        EXPECT_NEAR(WelcomePage::glowOpacityAt(p.at), p.glow, 1e-9) << p.at << " s";
    }
}

TEST_F(Onboarding, WelcomeKeyboardFollowsItsCycleFromThePagesAppearance)
{
    open();
    KeyboardVisualization& keyboard = view->welcomePage()->keyboard();
    const struct {
        // The last moment is 2.0 s into the second cycle, which begins at 6.2 s, so it has to show
        // the same 0.4 as the 2.0 s entry.
        double at;
        double glow;
    } moments[] = {{0.8, 1.0}, {2.0, 0.4}, {3.2, 0.12}, {5.0, 0.12}, {5.8, 1.0}, {6.2 + 2.0, 0.4}};
    double now = 0;
    for (const auto& m : moments) {
        mac.advance(m.at - now);
        // The 1e-9 in the frame calculation below keeps a moment that falls on a frame from being
        // rounded down to the frame before it.
        now = m.at;
        // Frames come at the page's pulse rate, so the glow may be up to a frame behind.
        EXPECT_NEAR(keyboard.glowPhase(),
                    KeyboardVisualization::glowPhaseAt(
                        std::floor(m.at / WelcomePage::kPulseFrameInterval + 1e-9) *
                        WelcomePage::kPulseFrameInterval),
                    1e-6)
            << m.at << " s";
        // The table holds values for the exact moment and the keyboard shows its latest frame, so
        // the tolerance is wider than in the check above.
        EXPECT_NEAR(keyboard.glowPhase(), m.glow, 0.05) << m.at << " s";
    }
}

TEST_F(Onboarding, PulseRestsWhileTheWindowIsDeactivatedOrMinimised)
{
    open();
    WelcomePage& page = *view->welcomePage();
    mac.advance(2.0);
    // If nothing were running here, the checks for a resting pulse would pass without proving
    // anything.
    ASSERT_TRUE(page.isAnimating());
    const struct {
        const char* name;
        std::function<void()> leave;
        std::function<void()> back;
    } cases[] = {
        {"deactivated",
         [&] {
             // Sent straight to the view, so the case does not depend on the window system giving
             // or taking activation.
             QEvent e(QEvent::WindowDeactivate);
             QCoreApplication::sendEvent(view.get(), &e);
         },
         [&] {
             QEvent e(QEvent::WindowActivate);
             QCoreApplication::sendEvent(view.get(), &e);
         }},
        {"minimised", [&] { view->setWindowState(Qt::WindowMinimized); },
         [&] { view->setWindowState(Qt::WindowNoState); }},
    };
    // The cases share one view, so back() has to restore the pulse before the next case can start.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        c.leave();
        EXPECT_FALSE(page.isAnimating());
        EXPECT_TRUE(mac.scheduler().pendingTimers().empty()) << "no frame is due";
        const double glow = page.glowOpacity();
        const double keys = page.keyboard().glowPhase();
        // Equality is exact on purpose: with no frame due, 1.5 s must leave both values untouched.
        mac.advance(1.5);
        EXPECT_EQ(page.glowOpacity(), glow);
        EXPECT_EQ(page.keyboard().glowPhase(), keys);

        c.back();
        EXPECT_TRUE(page.isAnimating());
        // It picks up where it stood: one frame later it has moved by one frame's worth.
        mac.advance(WelcomePage::kPulseFrameInterval);
        // At 2.0 s the glow is at its peak of 1.0. Had the 1.5 s away counted, the first case
        // would resume as if at 3.5 s, most of the way down to 0.6 and far outside this tolerance.
        EXPECT_NEAR(page.glowOpacity(), glow, 0.02);
        mac.advance(1.0);
        EXPECT_NE(page.glowOpacity(), glow);
    }
}

TEST_F(Onboarding, PageTwoSlidesInWhilePageOneSlidesOutAndIsThenGone)
{
    open();
    mac.advance(1.0);
    // A QPointer turns null when its object is destroyed, which lets the test tell a hidden page
    // from a deleted one.
    QPointer<WelcomePage> welcome = view->welcomePage();
    QPointer<KeyboardVisualization> keyboard = &welcome->keyboard();

    QTest::mouseClick(&welcome->continueButton(), Qt::LeftButton);
    EXPECT_EQ(view->currentPage(), 1);
    HowItWorksPage* second = view->howItWorksPage();
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->hasAppeared()) << "page two appears as it starts to slide in";
    // Page two starts one page width to the right, and the two move as a pair 480 apart: 0 and
    // 480, then -240 and 240.
    EXPECT_EQ(second->x(), 480);
    EXPECT_EQ(welcome->x(), 0);

    mac.advance(0.2); // half the time: ease-in-out is half-way
    EXPECT_EQ(second->x(), 240);
    EXPECT_EQ(welcome->x(), -240);

    // Called in mid-slide. A restart would leave page two short of x = 0 when the remaining 0.2 s
    // are up.
    view->showNextPage(); // no third page, no restart
    mac.advance(0.2);
    EXPECT_EQ(second->x(), 0);
    // The view gives up the page at the end of the slide, while the object lives on, hidden, until
    // its deferred delete is handled.
    EXPECT_EQ(view->welcomePage(), nullptr);
    ASSERT_TRUE(welcome);
    EXPECT_FALSE(welcome->isVisible());
    EXPECT_FALSE(welcome->isAnimating()) << "the glow and the keyboard stop with their page";
    deleteLaterNow();
    EXPECT_FALSE(welcome);
    EXPECT_FALSE(view->isAnimating());
}

namespace {

// For a row, 0 means not started and 1 means finished; both are compared exactly.
struct RevealCase {
    double seconds; // after page two appeared
    double row1, row2, row3;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of RevealCase.
// Failures then name the moment instead of dumping bytes.
void PrintTo(const RevealCase& c, std::ostream* os)
{
    *os << c.seconds << " s";
}

class StepReveal : public Onboarding, public testing::WithParamInterface<RevealCase> {};

} // namespace

TEST_P(StepReveal, RowsFadeAndSlideInOneAfterAnother)
{
    // Page two appears inside this call, so the seconds of the case count from here.
    HowItWorksPage& page = toSecondPage();
    const RevealCase& c = GetParam();
    mac.advance(c.seconds);
    const double expected[] = {c.row1, c.row2, c.row3};
    for (std::size_t i = 0; i < 3; ++i) {
        // True from 0.0 s on, even while the reveal is still 0, so it does not say that the row
        // can be seen yet.
        EXPECT_TRUE(page.isStepVisible(i));
        const StepRow& row = page.stepRow(i);
        if (expected[i] == 0 || expected[i] == 1) {
            EXPECT_EQ(row.reveal(), expected[i]) << "row " << i + 1 << " at " << c.seconds;
            // A row waits 30 to the left of its place and ends exactly on it.
            EXPECT_EQ(row.offset(), expected[i] == 1 ? 0 : -30);
        } else {
            // The bound is the linear share of the time. At 0.7 s row 2 has run 0.2 of its 0.5 s,
            // which is 0.4, and an ease-out curve must be ahead of that.
            EXPECT_GT(row.reveal(), expected[i]) << "row " << i + 1 << " at " << c.seconds;
            EXPECT_LT(row.reveal(), 1);
        }
    }
    // The third row starts at 0.8 s and takes 0.5 s, so 1.3 s is the end of the timeline.
    if (c.seconds >= 1.3) {
        EXPECT_FALSE(page.isAnimating()) << "nothing runs once all rows are in";
    }
}

// Each row starts 0.2, 0.5 and 0.8 s after the page appears and eases out over 0.5 s; the
// middle values are lower bounds, since ease-out is past half-way at half the time.
INSTANTIATE_TEST_SUITE_P(Timeline, StepReveal,
                         testing::Values(RevealCase{0.0, 0, 0, 0}, RevealCase{0.2, 0, 0, 0},
                                         RevealCase{0.45, 0.5, 0, 0}, RevealCase{0.7, 1, 0.4, 0},
                                         RevealCase{1.05, 1, 1, 0.5}, RevealCase{1.3, 1, 1, 1},
                                         RevealCase{5.0, 1, 1, 1}),
                         [](const auto& param) {
                             // gtest wants unique test names without punctuation, so a value such
                             // as 0.45 cannot be used as it stands.
                             return vespera::test::momentName(param.param.seconds);
                         });

TEST_F(Onboarding, RowsStayHiddenUntilPageTwoAppears)
{
    open();
    mac.advance(1.0);
    // A second on page one must neither write these two defaults nor query the login item; that
    // waits for page two.
    EXPECT_FALSE(mac.userDefaults().contains(keys::kAutoUpdateChoiceMade));
    EXPECT_FALSE(mac.userDefaults().contains(platform::kAutomaticInstallationDefaultsKey));
    EXPECT_EQ(mac.loginItem().count(SimLoginItem::Call::Status), 0);

    HowItWorksPage& page = toSecondPage();
    EXPECT_EQ(mac.userDefaults().boolValue(keys::kAutoUpdateChoiceMade), true)
        << "answered by reaching page two, whatever the switches";
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(page.stepRow(i).reveal(), 0);
}

namespace {

// An empty optional means that the key is absent, which is not the same as a stored false: absent
// shows as on, while false stays off.
struct StoredChoice {
    std::optional<bool> stored;
    bool shown;
};

void PrintTo(const StoredChoice& c, std::ostream* os)
{
    *os << (c.stored ? (*c.stored ? "stored on" : "stored off") : "nothing stored");
}

class AutomaticInstallation : public Onboarding,
                              public testing::WithParamInterface<StoredChoice> {};

} // namespace

TEST_P(AutomaticInstallation, IsTurnedOnOnlyWhenTheUserNeverChose)
{
    const StoredChoice& c = GetParam();
    const QString& key = platform::kAutomaticInstallationDefaultsKey;
    // The value has to be in place before page two appears, because that is when the page fills in
    // a missing choice.
    if (c.stored)
        mac.userDefaults().set(key, *c.stored);
    HowItWorksPage& page = toSecondPage();
    // With nothing stored, reaching page two writes true to the defaults, so the switch shows a
    // real setting and not just a default look.
    EXPECT_EQ(mac.userDefaults().boolValue(key), c.shown);
    EXPECT_EQ(page.installUpdatesAutomatically(), c.shown);
    EXPECT_EQ(page.updatesSwitch().isOn(), c.shown);

    // The switch flips the stored value, both ways.
    QTest::mouseClick(&page.updatesSwitch(), Qt::LeftButton, {},
                      page.updatesSwitch().trackRect().center().toPoint());
    // The click takes the value away from c.shown and the direct toggle below brings it back, so
    // each case covers both directions.
    EXPECT_EQ(mac.userDefaults().boolValue(key), !c.shown);
    EXPECT_EQ(page.updatesSwitch().isOn(), !c.shown);
    page.toggleInstallUpdatesAutomatically();
    EXPECT_EQ(mac.userDefaults().boolValue(key), c.shown);
}

// Where no update framework is, nothing would read the setting: no switch, no word of
// updates, and the stored value untouched.
TEST_F(Onboarding, WithoutAnUpdateFrameworkOnlyStartAtLoginIsOffered)
{
    platform::NoUpdateFramework none(QStringLiteral("updates come with the system's packages"));
    const platform::AppServices s = mac.appServices();
    // The services are given by position, in the order of the AppServices fields; just the second,
    // the update framework, is replaced.
    open({s.loginItem, none, s.windows, s.bundle, s.system, s.clipboard, s.savePanel, s.mail,
          s.urlOpener, s.applicationCenter});
    HowItWorksPage& page = toSecondPage();
    mac.advance(2.0);
    EXPECT_TRUE(page.loginSwitch().isVisible());
    EXPECT_FALSE(page.updatesSwitch().isVisible());
    // Leaving out the first letter matches both "Update" and "update".
    EXPECT_FALSE(page.recommendation().text().contains(QStringLiteral("pdate")))
        << page.recommendation().text().toStdString();
    EXPECT_FALSE(mac.userDefaults().contains(platform::kAutomaticInstallationDefaultsKey));
}

INSTANTIATE_TEST_SUITE_P(Stored, AutomaticInstallation,
                         testing::Values(StoredChoice{std::nullopt, true}, StoredChoice{true, true},
                                         StoredChoice{false, false}),
                         [](const auto& param) -> std::string {
                             if (!param.param.stored)
                                 return "NeverChosen";
                             return *param.param.stored ? "ChoseOn" : "ChoseOff";
                         });

TEST_F(Onboarding, StartAtLoginShowsOnOnlyForAnEnabledLoginItem)
{
    const struct {
        LoginItemStatus status;
        bool shown;
    } cases[] = {{LoginItemStatus::Enabled, true},
                 {LoginItemStatus::NotRegistered, false},
                 {LoginItemStatus::RequiresApproval, false},
                 {LoginItemStatus::NotFound, false}};
    for (const auto& c : cases) {
        // A fresh machine for each status keeps the call counts below at zero from the start.
        sim::SimulatedMac machine;
        SimMacParts machineParts{machine};
        machine.loginItem().setStatus(c.status);
        SplashView splash(machineParts.platform(), machine.appServices(), {});
        splash.setAttribute(Qt::WA_DontShowOnScreen);
        splash.show();
        EXPECT_EQ(machine.loginItem().count(SimLoginItem::Call::Status), 0)
            << "asked only when page two appears";
        // The status is read during this call, so it had to be set before, and no time needs to
        // pass before the switch is checked.
        splash.showNextPage();
        EXPECT_EQ(splash.howItWorksPage()->launchAtLogin(), c.shown) << int(c.status);
        EXPECT_EQ(splash.howItWorksPage()->loginSwitch().isOn(), c.shown) << int(c.status);
        // Setting the switch from the status must not run its toggle, which would register or
        // unregister the item.
        EXPECT_EQ(machine.loginItem().count(SimLoginItem::Call::Register) +
                      machine.loginItem().count(SimLoginItem::Call::Unregister),
                  0)
            << "showing the status changes nothing";
    }
}

TEST_F(Onboarding, LoginSwitchHandsItsChoicesToTheWorkerAndTheLastOneWins)
{
    HowItWorksPage& page = toSecondPage();
    SplashSwitch& login = page.loginSwitch();
    // Clicks have to land on the track, since the title beside it does not toggle.
    const QPoint track = login.trackRect().center().toPoint();
    QTest::mouseClick(&login, Qt::LeftButton, {}, track);
    EXPECT_TRUE(login.isOn());
    // Off, then on again: with the first click that makes on, off, on, so the last call must be
    // Register.
    QTest::mouseClick(&login, Qt::LeftButton, {}, track);
    QTest::mouseClick(&login, Qt::LeftButton, {}, track);
    // The worker may still be busy after the clicks. Without waiting here, the calls could be read
    // before they are made.
    loginItemWorker.drain();
    // Choices that wait behind a running one collapse into the latest, so how many reach the
    // service depends on how far the worker got; the last one always does, and wins.
    using C = SimLoginItem::Call;
    const std::vector<C> made = changes();
    ASSERT_FALSE(made.empty());
    // Three clicks make at most three calls; collapsed choices make fewer.
    EXPECT_LE(made.size(), 3u);
    EXPECT_EQ(made.back(), C::Register);
    EXPECT_EQ(mac.loginItem().status(), LoginItemStatus::Enabled);
    EXPECT_TRUE(page.launchAtLogin());
}

TEST_F(Onboarding, LoginSwitchKeepsTheUsersChoiceWhenTheSystemRefuses)
{
    const struct {
        LoginItemStatus initial;
        bool chosen;
    } cases[] = {{LoginItemStatus::NotRegistered, true}, {LoginItemStatus::Enabled, false}};
    for (const auto& c : cases) {
        sim::SimulatedMac machine;
        SimMacParts machineParts{machine};
        machine.loginItem().setStatus(c.initial);
        // Both directions are made to fail, because one case turns the item on and the other turns
        // it off.
        machine.loginItem().setRegisterFailure(QStringLiteral("Operation not permitted"));
        machine.loginItem().setUnregisterFailure(QStringLiteral("Operation not permitted"));
        {
            // The inner scope ends the view and its page before the final status is read.
            SplashView splash(machineParts.platform(), machine.appServices(), {});
            splash.setAttribute(Qt::WA_DontShowOnScreen);
            splash.show();
            splash.showNextPage();
            HowItWorksPage& page = *splash.howItWorksPage();
            page.toggleLaunchAtLogin();
            // The worker does not run on simulated time, so advancing the clock cannot stand in
            // for this wait.
            ASSERT_TRUE(machine.loginItem().waitForChanges(1)); // the page's own worker
            // Gives any reaction to the refusal time to run. A switch that sprang back would be
            // caught by the next two checks.
            machine.advance(1.0);
            EXPECT_EQ(page.launchAtLogin(), c.chosen);
            EXPECT_EQ(page.loginSwitch().isOn(), c.chosen);
        }
        // Together with the checks above, this shows the switch and the system disagreeing: the
        // choice stays on the page while the status is unchanged.
        EXPECT_EQ(machine.loginItem().status(), c.initial) << "the system really refused";
    }
}

// A system with no name of its own is a Linux desktop, whose sub-minimum levels are steady.
class UnnamedSystem final : public platform::SystemInfo {
public:
    platform::OperatingSystemVersion operatingSystemVersion() const override { return {}; }
    QString hardwareModel() const override { return {}; }
    std::optional<QString> temporaryDirectory() const override { return std::nullopt; }
    QString systemName() const override { return {}; }
    QString machineName() const override { return {}; }
};

TEST_F(Onboarding, TheNoteOnPulsingIsShownOnlyWhereSubMinimumLevelsPulse)
{
    UnnamedSystem linuxDesktop;
    const platform::AppServices s = mac.appServices();
    const struct {
        const char* machine;
        platform::SystemInfo& system;
        bool shown;
    } cases[] = {{"Mac", s.system, true}, {"Linux", linuxDesktop, false}};
    for (const auto& c : cases) {
        // Both cases use the same services apart from the system, so a difference in the note
        // comes from the system.
        SplashView splash(parts.platform(),
                          platform::AppServices{s.loginItem, s.updateFramework, s.windows, s.bundle,
                                                c.system, s.clipboard, s.savePanel, s.mail,
                                                s.urlOpener, s.applicationCenter},
                          {});
        splash.setAttribute(Qt::WA_DontShowOnScreen);
        // isVisible() is false for a child of a hidden window, so without this the Mac case would
        // fail.
        splash.show();
        splash.showNextPage();
        const HowItWorksPage& page = *splash.howItWorksPage();
        EXPECT_EQ(page.note().isVisible(), c.shown) << c.machine;
        // The text is checked as well as the visibility, since a hidden label could still hold the
        // sentence.
        EXPECT_EQ(page.note().text().contains(QStringLiteral("pulsing")), c.shown) << c.machine;
        EXPECT_EQ(page.learnMore().isVisible(), c.shown) << c.machine;
    }
}

TEST_F(Onboarding, LearnMoreOpensTheChangelog)
{
    HowItWorksPage& page = toSecondPage();
    QTest::mouseClick(&page.learnMore(), Qt::LeftButton);
    // Fatal, because first() must not be called on an empty list.
    ASSERT_EQ(mac.urlOpener().opened().size(), 1);
    EXPECT_EQ(mac.urlOpener().opened().first(), ProductLinks::changelogUrl());
}

TEST_F(Onboarding, GetStartedFadesTheContentThenAsksOnceToDismiss)
{
    HowItWorksPage& page = toSecondPage();
    // The rows are in by now, so the timers checked at the end belong to what follows Get Started.
    mac.advance(2.0);
    QTest::mouseClick(&page.getStartedButton(), Qt::LeftButton);
    // Sent at the same simulated moment as the first click, so a second request would fall due
    // together with the first.
    QTest::mouseClick(&page.getStartedButton(), Qt::LeftButton); // an impatient second click
    mac.advance(0.15);
    EXPECT_GT(view->contentOpacity(), 0.5) << "ease-in: less than half gone at half the time";
    EXPECT_LT(view->contentOpacity(), 1);
    mac.advance(0.15);
    EXPECT_EQ(view->contentOpacity(), 0);
    // The fade ends at 0.15 + 0.15 = 0.3 s. This step reaches 0.34 s, just short of the request at
    // 0.35 s, and the next reaches 0.36 s, just past it.
    mac.advance(0.04);
    EXPECT_EQ(dismissals, 0);
    mac.advance(0.02);
    EXPECT_EQ(dismissals, 1) << "0.35 s after Get Started";
    // Long enough for a late second request to show up in the count.
    mac.advance(5.0);
    EXPECT_EQ(dismissals, 1);
    EXPECT_TRUE(mac.scheduler().pendingTimers().empty());
}

TEST_F(Onboarding, WithoutADismissActionGetStartedOnlyFades)
{
    view = std::make_unique<SplashView>(parts.platform(), mac.appServices(), nullptr);
    view->setAttribute(Qt::WA_DontShowOnScreen);
    view->show();
    view->showNextPage();
    view->getStarted();
    // Goes past 0.35 s, when the request would be due, so the missing action is met and not merely
    // the fade.
    mac.advance(1.0);
    EXPECT_EQ(view->contentOpacity(), 0);
}

TEST_F(Onboarding, NothingKeepsRunningOnceTheViewIsHiddenOrGone)
{
    open();
    mac.advance(1.0);
    ASSERT_FALSE(mac.scheduler().pendingTimers().empty()) << "the glow pulses while shown";
    QPointer<KeyboardVisualization> keyboard = &view->welcomePage()->keyboard();
    // No time is advanced before the next check, so the timers have to be cancelled by the hide
    // itself.
    view->hide();
    EXPECT_TRUE(mac.scheduler().pendingTimers().empty());
    EXPECT_FALSE(view->welcomePage()->isAnimating());
    view->show();
    EXPECT_TRUE(view->welcomePage()->isAnimating()) << "shown again, it picks up";

    view->showNextPage();
    mac.advance(0.1);
    // At 0.1 s of a 0.4 s slide both pages still exist and frames are due, so this covers
    // destruction with the most in flight.
    view.reset(); // in the middle of the page change
    EXPECT_TRUE(mac.scheduler().pendingTimers().empty());
    // The keyboard belongs to page one, which was still sliding out, so it has to go down with the
    // view.
    EXPECT_FALSE(keyboard);
}
