/*
 * Drives the menu bar panel against a simulated Mac and checks what it shows, stores and passes
 * out. A test first prepares defaults, bundle or faults, then calls build(), which joins a new
 * state, reminder, updater controller and panel, and then open(), whose showing starts the state
 * and decides which rows are visible. Clicks are mouse events sent to children found by object
 * name. Their effects are read from the simulated defaults and updater, from the recording
 * delegate, or from the values the quit callback captures. Delayed work runs when a test advances
 * the simulated clock, and fades end when it calls finishAnimations().
 */
#include "ui/panel/MenuBarContentView.h"

#include "app/AppState.h"
#include "app/PowerStateObserver.h"
#include "app/UpdateReminder.h"
#include "common/AccessibleTree.h"
#include "common/PanelTestSupport.h"
#include "common/QtPrinters.h"
#include "common/SimAppServices.h"
#include "engine/KeyboardBrightnessController.h"
#include "platform/AppServices.h"
#include "platform/DefaultsKeys.h"
#include "platform/UpdateFramework.h"
#include "platform/sim/SimUpdater.h"
#include "platform/sim/SimulatedMac.h"
#include "ui/panel/BorderedButton.h"
#include "ui/panel/MenuBarContentDelegate.h"
#include "ui/panel/PanelText.h"

#include <QAccessible>
#include <QBoxLayout>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

namespace vespera {
namespace {

// Keeps what the panel passes out so a test can compare pointers and count calls. It owns nothing:
// after another build() the stored state pointer is stale until the new panel is shown.
class RecordingDelegate : public MenuBarContentDelegate {
public:
    void setAppState(AppState* state) override
    {
        appState = state;
        // Counts over the whole test, since build() does not reset it.
        ++handOvers;
    }
    void showSettings(platform::Updater* updater) override { settingsShownWith.push_back(updater); }

    AppState* appState = nullptr;
    int handOvers = 0;
    std::vector<platform::Updater*> settingsShownWith;
};

// The application core on a simulated Mac, with the panel built on demand so a test can
// prepare the defaults and the bundle first.
class MenuBarContentViewTest : public ::testing::Test, protected SimAppServices {
protected:
    // Without an updater: a machine with no update framework.
    MenuBarContentView& build(bool reduceTransparency = false, bool withUpdater = true)
    {
        // Users go before what they use: the panel holds the state, the updater and the reminder,
        // and the controller was given the reminder. Clearing all four first matters on a second
        // build() in one test, where replacing them one by one would leave an old panel on a
        // destroyed state.
        panel.reset();
        updaterController.reset();
        reminder.reset();
        appState.reset();
        appState = std::make_unique<AppState>(platform(), technique(), services());
        reminder =
            std::make_unique<UpdateReminder>(platform(), windows, services().applicationCenter);
        // The reminder is passed in both places, which is how an update presented by the simulated
        // updater reaches it and, through it, the panel's update row.
        updaterController =
            updateFramework.makeStandardUpdaterController(true, *reminder, *reminder);
        // Without an updater only the panel gets null. The controller still exists, so updater()
        // keeps working and a test can set up a state that would otherwise bring up the question.
        panel = std::make_unique<MenuBarContentView>(
            *appState, delegate, withUpdater ? &updaterController->updater() : nullptr, *reminder,
            // The program's quit sequence, as the application hands it to the panel.
            [this] {
                // Runs before the values below are captured, so they describe the state as the
                // quit sequence leaves it, not as it was at the click.
                appState->prepareToEnd(AppState::Ending::Quit);
                ++quits;
                levelAtQuit = appState->brightnessController().currentLevel();
                observingAtQuit = appState->powerObserver()->isObserving();
            },
            reduceTransparency);
        return *panel;
    }

    void open()
    {
        // Shown first, because showing decides whether the question and the other rows appear; a
        // size hint read earlier could miss them.
        panel->show();
        panel->resize(panel->sizeHint());
    }

    // Goes through the framework, not the panel, so it also works when the panel was built without
    // an updater. Call build() first.
    sim::SimUpdater& updater() { return *updateFramework.updater(); }

    template <typename T> T& child(const char* name)
    {
        // Throws instead of returning null, so a missing or renamed child ends the test with its
        // name. A fatal gtest assertion is no choice here, as those need a function returning
        // void.
        T* found = panel->findChild<T*>(QString::fromLatin1(name));
        if (!found)
            throw std::runtime_error(name);
        return *found;
    }
    QWidget& question() { return child<QWidget>("autoUpdateChoice"); }
    QWidget& updateRow() { return child<QWidget>("updateRow"); }

    RecordingDelegate delegate;

    // Members are destroyed from the last one up, so the panel goes first and the state last, in
    // the same order as in build(). The delegate above outlives them all.
    std::unique_ptr<AppState> appState;
    std::unique_ptr<UpdateReminder> reminder;
    std::unique_ptr<platform::UpdaterController> updaterController;
    std::unique_ptr<MenuBarContentView> panel;
    int quits = 0;
    // This and the next start at values the quit test does not expect (0 and false), so a callback
    // that never ran cannot pass.
    int levelAtQuit = -1;
    bool observingAtQuit = true;
};

TEST_F(MenuBarContentViewTest, EveryAppearanceHandsTheStateOverAndTheFirstStartsIt)
{
    build();
    EXPECT_FALSE(appState->hasStarted());
    open();
    EXPECT_TRUE(appState->hasStarted());
    ASSERT_NE(appState->powerObserver(), nullptr);
    EXPECT_TRUE(appState->powerObserver()->isObserving());
    EXPECT_EQ(delegate.appState, appState.get());

    // A second start would be expected to set up another observer; the same pointer after the
    // second appearance shows that the state is handed over again but not started again.
    PowerStateObserver* observer = appState->powerObserver();
    panel->hide();
    open();
    EXPECT_EQ(delegate.handOvers, 2);
    EXPECT_EQ(appState->powerObserver(), observer);
}

TEST_F(MenuBarContentViewTest, SaysWhyTheBacklightCannotBeSetAndOnlyThen)
{
    build();
    open();
    const auto* status = panel->findChild<PanelText*>(QStringLiteral("backlightStatus"));
    ASSERT_NE(status, nullptr);
    EXPECT_TRUE(status->isHidden());

    // The panel and the state go before parts is dropped, and the fault is set while neither
    // exists, so the state made by the next build() meets it from the beginning.
    panel.reset();
    appState.reset();
    parts.reset();
    mac.faults().frameworkMissing = true;
    build();
    open();
    status = panel->findChild<PanelText*>(QStringLiteral("backlightStatus"));
    ASSERT_NE(status, nullptr);
    EXPECT_FALSE(status->isHidden());
    // The panel must show the controller's own words. The check for empty text follows because two
    // empty strings would also be equal.
    EXPECT_EQ(status->text(), appState->brightnessController().statusText());
    EXPECT_FALSE(status->text().isEmpty());
}

// The panel's window takes the size the panel asks for; a reason too long for one line must
// get the height of all its lines, not be cut after the first.
TEST_F(MenuBarContentViewTest, ALongReasonIsShownWhole)
{
    mac.faults().frameworkMissing = true;
    build();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    // Holds the window at exactly the size its content asks for. With no margins either, a panel
    // that asks for too little height gets too little, and the text is cut.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // The layout gives the panel to the window, which then deletes it, so the fixture must let go
    // or it would be deleted twice. From here panel is null, and children are looked up from the
    // window.
    layout->addWidget(panel.release());
    window.show();
    QCoreApplication::processEvents();

    const auto* status = window.findChild<PanelText*>(QStringLiteral("backlightStatus"));
    ASSERT_NE(status, nullptr);
    ASSERT_FALSE(status->isHidden());
    const int oneLine = status->fontMetrics().height();
    // Guards the test itself: if the reason fitted one line, the height check below would pass
    // without proving anything.
    ASSERT_GT(status->heightForWidth(status->width()), oneLine) << "the reason fits one line";
    EXPECT_GE(status->height(), status->heightForWidth(status->width()));
}

struct QuestionCase {
    bool automaticDownloads;
    std::optional<bool> choiceMade; // none: never written
    bool asked;
};

TEST_F(MenuBarContentViewTest, QuestionIsAskedOnlyWithoutAutomaticDownloadsOrAnAnswer)
{
    // A stored false counts as no answer, just like an absent key: {false, false} is asked. Either
    // a stored true or automatic downloads is enough to keep the question away.
    const QuestionCase cases[] = {
        {false, std::nullopt, true}, {false, false, true}, {false, true, false},
        {true, std::nullopt, false}, {true, true, false},
    };
    build();
    for (const QuestionCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "downloads " << c.automaticDownloads << " answered "
                                        << (c.choiceMade ? int(*c.choiceMade) : -1));
        // Hidden before the inputs change, so open() is a new appearance that reads them again.
        // One panel serves all the cases.
        panel->hide();
        updater().setAutomaticallyDownloadsUpdates(c.automaticDownloads);
        if (c.choiceMade)
            mac.defaults().set(keys::kAutoUpdateChoiceMade, *c.choiceMade);
        else
            mac.defaults().remove(keys::kAutoUpdateChoiceMade);
        open();
        EXPECT_EQ(panel->showAutoUpdateChoice(), c.asked);
        EXPECT_EQ(question().isVisible(), c.asked);
    }
}

struct AnswerCase {
    const char* button;
    bool updatesOn;
};

TEST_F(MenuBarContentViewTest, EitherAnswerIsRememberedAndOnlyTurnOnSwitchesUpdates)
{
    // Both buttons store true, because the key records that an answer was given, not which one.
    // The difference shows only in the updater's two settings.
    for (const AnswerCase& c : {AnswerCase{"notNow", false}, AnswerCase{"turnOn", true}}) {
        SCOPED_TRACE(c.button);
        // The first pass leaves the key set, which would keep the question from appearing in the
        // second.
        mac.defaults().remove(keys::kAutoUpdateChoiceMade);
        build();
        // Both settings start off, so one found on after the click can only come from the button.
        updater().setAutomaticallyChecksForUpdates(false);
        updater().setAutomaticallyDownloadsUpdates(false);
        open();
        ASSERT_TRUE(question().isVisible());

        QTest::mouseClick(&child<BorderedButton>(c.button), Qt::LeftButton);
        // The answer counts at once: the flag, the stored key and the updater change with the
        // click, while the question itself stays visible until its fade ends.
        EXPECT_FALSE(panel->showAutoUpdateChoice());
        EXPECT_EQ(mac.defaults().boolValue(keys::kAutoUpdateChoiceMade), true);
        EXPECT_EQ(updater().automaticallyChecksForUpdates(), c.updatesOn);
        EXPECT_EQ(updater().automaticallyDownloadsUpdates(), c.updatesOn);
        // It fades out, then leaves the layout.
        EXPECT_TRUE(question().isVisible());
        test::finishAnimations(*panel);
        EXPECT_FALSE(question().isVisible());

        // Answered once, never asked again.
        panel->hide();
        open();
        EXPECT_FALSE(panel->showAutoUpdateChoice());
        EXPECT_FALSE(question().isVisible());
    }
}

TEST_F(MenuBarContentViewTest, WithoutAnUpdaterNoUpdateIsOfferedOrAsked)
{
    mac.defaults().remove(keys::kAutoUpdateChoiceMade);
    build(false, false);
    updater().setAutomaticallyDownloadsUpdates(false); // would be asked with an updater
    open();
    EXPECT_FALSE(panel->showAutoUpdateChoice());
    EXPECT_FALSE(question().isVisible());
    EXPECT_FALSE(updateRow().isVisible());
}

TEST_F(MenuBarContentViewTest, UpdateRowFollowsTheAvailableVersionWhileOpen)
{
    build();
    open();
    EXPECT_FALSE(updateRow().isVisible());

    // A scheduled check finds an update and leaves it to the gentle reminder.
    updater().presentUpdate(platform::UpdateItem{QStringLiteral("2.1")},
                            platform::UpdateState{false});
    ASSERT_TRUE(reminder->hasAvailableVersion());
    EXPECT_TRUE(updateRow().isVisible());
    EXPECT_EQ(child<PanelText>("updateVersion").text(), "Version 2.1");
    // Taken while the row is visible. The hint must shrink once the session ends, which shows that
    // the row gives back its space and leaves no gap.
    const int heightWithRow = panel->sizeHint().height();

    updater().finishUpdateSession();
    EXPECT_FALSE(updateRow().isVisible());
    EXPECT_LT(panel->sizeHint().height(), heightWithRow);
}

TEST_F(MenuBarContentViewTest, InstallBringsUpdateWindowsForwardThenChecks)
{
    build();
    open();
    updater().presentUpdate(platform::UpdateItem{QStringLiteral("2.1")},
                            platform::UpdateState{false});
    // Holds the check count at the first activation only. The expected 0 there and 1 afterwards
    // prove the order, and if no window was activated the empty optional does not equal 0, so the
    // test fails.
    std::optional<int> checksWhenActivated;
    windows.setActivationHandler([&] {
        if (!checksWhenActivated)
            checksWhenActivated = updater().checkCount();
    });

    QTest::mouseClick(&child<BorderedButton>("install"), Qt::LeftButton);
    EXPECT_EQ(checksWhenActivated, 0);
    EXPECT_EQ(updater().checkCount(), 1);
}

struct FooterCase {
    std::optional<QString> shortVersion;
    const char* footer;
};

TEST_F(MenuBarContentViewTest, FooterShowsTheShortVersionOrNothing)
{
    for (const FooterCase& c : {FooterCase{QStringLiteral("1.4.2"), "Vespera 1.4.2"},
                                FooterCase{std::nullopt, "Vespera "}}) {
        // Set before build(), with a new panel for each case, so the footer is not required to
        // follow a later change. With no version the name and its trailing space remain.
        bundle.setShortVersionString(c.shortVersion);
        build();
        EXPECT_EQ(child<PanelText>("footerVersion").text(), c.footer);
    }
}

TEST_F(MenuBarContentViewTest, BackgroundIsTranslucentUnlessTransparencyIsReduced)
{
    // Fixes the window colour for the length of the test, so the expected channel value 0xEC does
    // not depend on the desktop's theme.
    test::ScopedAppPalette palette(test::lightPanelPalette());
    for (bool reduce : {false, true}) {
        SCOPED_TRACE(reduce);
        build(reduce);
        open();
        // A point in the padding, where only the background is painted.
        const QColor corner = test::paintedImage(*panel).pixelColor(2, 2);
        // 0.55 * 255 is 140.25, which rounds to 140. Alpha is compared exactly; only the colour
        // channels need a tolerance.
        EXPECT_EQ(corner.alpha(), reduce ? 255 : qRound(0.55 * 255));
        // The window colour itself, give or take the rounding of premultiplied alpha.
        EXPECT_NEAR(corner.red(), 0xEC, 1);
        EXPECT_NEAR(corner.blue(), 0xEC, 1);
    }
}

TEST_F(MenuBarContentViewTest, QuitStopsObservingAndTurnsTheBacklightOffBeforeQuitting)
{
    build();
    open();
    // A level other than 0, so the 0 captured at quit must come from the quit sequence.
    appState->brightnessController().setLevel(15);
    mac.clearMessages();

    QTest::mouseClick(&child<BorderedButton>("quit"), Qt::LeftButton);
    EXPECT_EQ(quits, 1);
    // Compares the value captured inside the callback. The level is already 0 there although the
    // light itself is still on its way down.
    EXPECT_EQ(levelAtQuit, 0);
    EXPECT_FALSE(observingAtQuit);
    // The backlight is fading dark.
    EXPECT_EQ(mac.fadeTarget(), 0.0f);
}

TEST_F(MenuBarContentViewTest, GearOpensSettingsAfterAFifthOfASecond)
{
    build();
    open();
    BorderedButton& gear = child<BorderedButton>("settings");
    EXPECT_EQ(gear.toolTip(), "Settings");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&gear)->text(QAccessible::Name), "Settings");

    QTest::mouseClick(&gear, Qt::LeftButton);
    // The two steps end at 0.19 s and 0.21 s, one on each side of the 0.2 s delay, so the test
    // does not hang on rounding at the exact moment.
    mac.advance(0.19);
    EXPECT_TRUE(delegate.settingsShownWith.empty());
    mac.advance(0.02);
    ASSERT_EQ(delegate.settingsShownWith.size(), 1u);
    EXPECT_EQ(delegate.settingsShownWith.front(), &updaterController->updater());
}

TEST_F(MenuBarContentViewTest, GearPressedJustBeforeThePanelGoesAwayOpensNothing)
{
    build();
    open();
    QTest::mouseClick(&child<BorderedButton>("settings"), Qt::LeftButton);
    panel.reset();
    // Well past the 0.2 s delay. The delegate is still alive, so a call that outlived the panel
    // would be recorded here.
    mac.advance(1.0);
    EXPECT_TRUE(delegate.settingsShownWith.empty());
}

} // namespace
} // namespace vespera

namespace vespera {
namespace {

TEST_F(MenuBarContentViewTest, AccessibilityTreeReadsWhatThePanelShows)
{
    build();
    open();
    const struct {
        int level;
        const char* value;
        const char* zone;
    } cases[] = {{5, "Sub-min 5", "Below the macOS minimum"},
                 {11, "1%", "The macOS minimum"},
                 {18, "50%", "Standard macOS range"},
                 {0, "Off", "Backlight off"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        appState->brightnessController().setLevel(c.level);
        // Lets timed changes and then animations finish, so the tree is read in its settled state
        // and not halfway between two levels.
        mac.advance(1.0);
        test::finishAnimations(*panel);
        ASSERT_EQ(appState->brightnessController().currentLevel(), c.level);

        const std::vector<test::AccessibleNode> tree = test::accessibleTree(panel.get());
        const QString text = test::dump(tree);
        int sliders = 0;
        for (const test::AccessibleNode& n : tree) {
            const QString cls = QString::fromLatin1(n.object->metaObject()->className());
            if (n.role == QAccessible::Slider) {
                ++sliders;
                EXPECT_EQ(n.name, QStringLiteral("Keyboard brightness"));
                EXPECT_EQ(n.value, QString::fromUtf8(c.value)) << "the words the panel shows";
                EXPECT_EQ(n.description, QString::fromUtf8(c.zone));
            }
            if (cls == QLatin1String("vespera::PanelSymbol") ||
                cls == QLatin1String("vespera::SystemMinimumMarker")) {
                EXPECT_TRUE(n.invisible) << "decoration: " << text.toStdString();
                EXPECT_TRUE(n.name.isEmpty());
            }
            // Rows that are not shown keep their PanelText objects, so only visible ones must read
            // as static text with the words on screen.
            if (cls == QLatin1String("vespera::PanelText") &&
                n.object->property("visible").toBool()) {
                EXPECT_EQ(n.role, QAccessible::StaticText) << text.toStdString();
                EXPECT_EQ(n.name, n.object->property("text").toString());
            }
        }
        // The slider checks above run only for a slider that is found; without this count a tree
        // with none would pass.
        EXPECT_EQ(sliders, 1) << text.toStdString();
        EXPECT_TRUE(test::silentLeaves(tree).empty()) << text.toStdString();
    }
}

} // namespace
} // namespace vespera
