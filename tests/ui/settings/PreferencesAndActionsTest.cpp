/*
 * Drives the preference keys and action keys of the settings window against simulated platform
 * services and checks both what the keys show and what reaches those services. A SettingsRig
 * supplies the services and the application state, which has to be started before a widget is
 * opened on it. The tests then click keys, let the login item's worker finish or advance the
 * simulated clock, and read back the recorded calls, stored defaults, clipboard and opened links.
 * Passing a null updater stands for running without one.
 */
#include "SettingsTestRig.h"
#include "app/Diagnostics.h"
#include "app/ProductLinks.h"
#include "common/QtPrinters.h"
#include "platform/DefaultsKeys.h"
#include "platform/qt/LinuxSystemInfo.h"
#include "ui/settings/ActionKey.h"
#include "ui/settings/ActionKeys.h"
#include "ui/settings/KeycapToggle.h"
#include "ui/settings/PreferenceKeys.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

namespace vespera {
namespace {

using platform::LoginItemStatus;
using Call = sim::SimLoginItem::Call;

// Hits the centre, which is well inside the rounded face; clicks near a corner may miss the key.
void click(QWidget& widget)
{
    QTest::mouseClick(&widget, Qt::LeftButton, {}, widget.rect().center());
}

// Leaves starting the rig to the test, so that services can be prepared or swapped first.
class PreferenceKeysTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 472;

    // Needs a started rig, as it dereferences the application state. The updater may be null.
    PreferenceKeys& open(platform::Updater* updater)
    {
        keys = std::make_unique<PreferenceKeys>(*rig.appState, updater);
        keys->resize(kWidth, keys->sizeHint().height());
        keys->show();
        return *keys;
    }

    test::SettingsRig rig;
    // Declared after the rig, so the widget is destroyed before the state and services it was
    // built on.
    std::unique_ptr<PreferenceKeys> keys;
};

TEST_F(PreferenceKeysTest, LaunchAtLoginShowsTheLoginItemAndHandsChangesToTheAppState)
{
    struct Case {
        const char* name;
        LoginItemStatus atStart;   // when the application state started
        LoginItemStatus atOpening; // when the window opens
        bool shown;
        // Counted from just before opening, so a registration made during the start does not show
        // up.
        int registrations; // by the window's loading alone
    };
    const Case cases[] = {
        {"not registered", LoginItemStatus::NotRegistered, LoginItemStatus::NotRegistered, false,
         0},
        {"enabled", LoginItemStatus::Enabled, LoginItemStatus::Enabled, true, 0},
        {"awaiting approval", LoginItemStatus::RequiresApproval, LoginItemStatus::RequiresApproval,
         false, 0},
        // Enabled elsewhere since the start: the loaded value reaches the application state,
        // which registers once more.
        {"enabled since", LoginItemStatus::NotRegistered, LoginItemStatus::Enabled, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A rig per case, so that neither status nor call counts carry over.
        test::SettingsRig fresh;
        // Has to be set before start(), which is when the application state meets the login item.
        fresh.loginItem.setStatus(c.atStart);
        AppState& state = fresh.start();
        const int before = fresh.loginItem.count(Call::Register);
        fresh.loginItem.setStatus(c.atOpening);

        PreferenceKeys row(state, nullptr);
        row.show();
        // Waits for the worker's outstanding login item calls; without this, the values and counts
        // below could be read too early.
        state.loginItemWorker().drain();
        EXPECT_EQ(row.launchAtLogin(), c.shown);
        EXPECT_EQ(row.launchAtLoginKey().isOn(), c.shown);
        EXPECT_EQ(state.launchAtLogin(), c.shown);
        // In the last case the status goes from not registered to enabled between start and
        // opening: the key shows on and one registration is added.
        EXPECT_EQ(fresh.loginItem.count(Call::Register) - before, c.registrations);
    }
}

TEST_F(PreferenceKeysTest, LaunchAtLoginNamesTheMacOnlyOnAMac)
{
    rig.start();
    EXPECT_EQ(open(nullptr).launchAtLoginKey().detail(),
              QStringLiteral("Ready whenever your Mac starts"));

    // On Linux autostart comes with the session.
    platform::LinuxSystemInfo linuxSystem;
    // The same services as on the Mac; only the system information is replaced below, so the
    // differing text can come from nothing else.
    const platform::AppServices s = rig.services();
    AppState onLinux(rig.platform(), rig.technique(),
                     {s.loginItem, s.updateFramework, s.windows, s.bundle, linuxSystem, s.clipboard,
                      s.savePanel, s.mail, s.urlOpener, s.applicationCenter});
    const PreferenceKeys linuxKeys(onLinux, nullptr);
    EXPECT_EQ(linuxKeys.launchAtLoginKey().detail(), QStringLiteral("Ready whenever you log in"));
}

// Flips the key on and off again, draining the worker after each click before reading the counts.
TEST_F(PreferenceKeysTest, FlippingLaunchAtLoginRegistersAndUnregisters)
{
    AppState& state = rig.start();
    open(nullptr);
    KeycapToggle& key = keys->launchAtLoginKey();

    click(key);
    state.loginItemWorker().drain();
    EXPECT_TRUE(key.isOn());
    EXPECT_TRUE(state.launchAtLogin());
    EXPECT_EQ(rig.loginItem.count(Call::Register), 1);
    EXPECT_EQ(rig.loginItem.status(), LoginItemStatus::Enabled);

    click(key);
    state.loginItemWorker().drain();
    EXPECT_FALSE(key.isOn());
    EXPECT_FALSE(state.launchAtLogin());
    EXPECT_EQ(rig.loginItem.count(Call::Unregister), 1);
}

TEST_F(PreferenceKeysTest, FailedRegistrationKeepsTheChosenValue)
{
    AppState& state = rig.start();
    // Set before the click, so the registration it triggers is the one that fails.
    rig.loginItem.setRegisterFailure(QStringLiteral("Operation not permitted"));
    open(nullptr);
    click(keys->launchAtLoginKey());
    // The choice is not rolled back: both the key and the application state stay on.
    EXPECT_TRUE(keys->launchAtLoginKey().isOn());
    EXPECT_TRUE(state.launchAtLogin());
}

// What the automatic-updates key loads and what its change does, with and without an
// updater. Without one the framework's own stored preference is shown and never written.
struct AutomaticUpdates {
    const char* name;
    bool withUpdater;
    bool downloads; // the updater's setting, or the framework's stored preference
    bool checks;
    bool shown;
    // Only checked with an updater.
    bool checksAfterLoading;
    // Whether loading alone already records that a choice was made, before any click.
    bool choiceMadeAfterLoading;
};

void PrintTo(const AutomaticUpdates& c, std::ostream* os)
{
    *os << c.name;
}

// WithParamInterface adds the parameter to a fixture that already derives from ::testing::Test.
class AutomaticUpdatesLoad : public PreferenceKeysTest,
                             public ::testing::WithParamInterface<AutomaticUpdates> {};

TEST_P(AutomaticUpdatesLoad, ShowsTheSettingAndFlipsIt)
{
    const AutomaticUpdates& c = GetParam();
    rig.start();
    auto& defaults = rig.mac.defaults();
    // Stays null without an updater and then also selects the checks on the stored preference.
    sim::SimUpdater* updater = nullptr;
    if (c.withUpdater) {
        // Settings go in before the widget opens, since loading them is part of what is tested.
        updater = &rig.makeUpdater();
        updater->setAutomaticallyDownloadsUpdates(c.downloads);
        updater->setAutomaticallyChecksForUpdates(c.checks);
    } else {
        defaults.set(platform::kAutomaticInstallationDefaultsKey, c.downloads);
    }

    open(updater);
    KeycapToggle& key = keys->automaticUpdatesKey();
    EXPECT_EQ(keys->installsAutomatically(), c.shown);
    EXPECT_EQ(key.isOn(), c.shown);
    EXPECT_EQ(defaults.boolForKey(keys::kAutoUpdateChoiceMade), c.choiceMadeAfterLoading);
    if (updater) {
        EXPECT_EQ(updater->automaticallyChecksForUpdates(), c.checksAfterLoading);
    }

    // On: checks and downloads on. Off: downloads off, checks as they were.
    bool checks = c.checksAfterLoading;
    // Flips away from the loaded value and back, so both directions are covered whatever the start
    // was.
    for (const bool on : {!c.shown, c.shown}) {
        // Cleared before each click, so finding it set afterwards proves that this click recorded
        // the choice.
        defaults.remove(keys::kAutoUpdateChoiceMade);
        click(key);
        EXPECT_EQ(key.isOn(), on);
        EXPECT_TRUE(defaults.boolForKey(keys::kAutoUpdateChoiceMade));
        if (updater) {
            EXPECT_EQ(updater->automaticallyDownloadsUpdates(), on);
            // Once on, checks stay on. For DownloadsOff they begin off, the first click turns them
            // on, and the second, which turns downloads off, leaves them on.
            checks = checks || on;
            EXPECT_EQ(updater->automaticallyChecksForUpdates(), checks);
        } else {
            EXPECT_EQ(defaults.object(platform::kAutomaticInstallationDefaultsKey),
                      QVariant(c.downloads))
                << "the framework's preference is only read";
        }
    }
}

// Downloads found on switch checks on and record the choice during loading, as DownloadsOn shows
// with checks going from off to on. Downloads found off change nothing: DownloadsOffChecksOn keeps
// its checks and records no choice.
const AutomaticUpdates kAutomaticUpdates[] = {
    {"DownloadsOn", true, true, false, true, true, true},
    {"DownloadsOff", true, false, false, false, false, false},
    {"DownloadsOffChecksOn", true, false, true, false, true, false},
    {"NoUpdaterStoredOn", false, true, false, true, false, true},
    {"NoUpdaterStoredOff", false, false, false, false, false, false},
};

INSTANTIATE_TEST_SUITE_P(States, AutomaticUpdatesLoad, ::testing::ValuesIn(kAutomaticUpdates),
                         [](const auto& param) { return std::string(param.param.name); });

// Where no update framework is, nothing would read the setting: the key is left out,
// "Launch at login" takes the row, and opening stores nothing for it.
TEST_F(PreferenceKeysTest, WithoutAnUpdateFrameworkOnlyLaunchAtLoginIsOffered)
{
    rig.start(rig.servicesWithoutUpdateFramework());
    auto& defaults = rig.mac.defaults();
    // Stored as on, the value that would record a choice if it were loaded, so the last check
    // below means something.
    defaults.set(platform::kAutomaticInstallationDefaultsKey, true);
    open(nullptr);
    EXPECT_FALSE(keys->automaticUpdatesKey().isVisible());
    EXPECT_TRUE(keys->launchAtLoginKey().isVisible());
    // The remaining key fills the full width instead of leaving a gap.
    EXPECT_EQ(keys->launchAtLoginKey().width(), kWidth);
    EXPECT_FALSE(defaults.contains(keys::kAutoUpdateChoiceMade));
}

class ActionKeysTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 472;

    // Starts the rig itself, unlike the preference fixture, so an updater has to be made before
    // this call.
    ActionKeys& open(platform::Updater* updater)
    {
        rig.start();
        keys = std::make_unique<ActionKeys>(*rig.appState, updater);
        keys->resize(kWidth, keys->sizeHint().height());
        keys->show();
        return *keys;
    }

    ActionKey& key(ActionKeys::Key k) { return keys->key(k); }

    test::SettingsRig rig;
    std::unique_ptr<ActionKeys> keys;
};

TEST_F(ActionKeysTest, EachKeyDoesItsOwnThing)
{
    sim::SimUpdater& updater = rig.makeUpdater();
    open(&updater);
    rig.mail.setAvailable(true);

    click(key(ActionKeys::Key::CheckNow));
    EXPECT_EQ(updater.checkCount(), 1);

    click(key(ActionKeys::Key::WhatsNew));
    click(key(ActionKeys::Key::Support));
    // The list also fixes the order, which is that of the two clicks.
    EXPECT_EQ(rig.urlOpener.opened(),
              (QList<QUrl>{ProductLinks::changelogUrl(), ProductLinks::supportUrl()}));

    click(key(ActionKeys::Key::ReportBug));
    ASSERT_EQ(rig.mail.messages().size(), 1u);
    EXPECT_EQ(rig.mail.messages()[0].recipients, QStringList{ProductLinks::contactEmail()});
    EXPECT_TRUE(rig.savePanel.suggestedNames().isEmpty()) << "a bug report asks for no file";
}

// A null updater disables this one key while its neighbours keep working.
TEST_F(ActionKeysTest, CheckNowWithoutAnUpdaterIsDimmedAndInert)
{
    open(nullptr);
    ActionKey& checkNow = key(ActionKeys::Key::CheckNow);
    EXPECT_FALSE(checkNow.isEnabled());
    test::hover(checkNow);
    EXPECT_FALSE(checkNow.isHovering());
    click(checkNow);

    // The others work as ever.
    ActionKey& whatsNew = key(ActionKeys::Key::WhatsNew);
    EXPECT_TRUE(whatsNew.isEnabled());
    // The same helper does light an enabled key, so the missing hover above is due to the key
    // being disabled.
    test::hover(whatsNew);
    EXPECT_TRUE(whatsNew.isHovering());
    click(whatsNew);
    EXPECT_EQ(rig.urlOpener.opened().size(), 1);
}

// Moves the simulated clock up to and across the end of the display, then repeats with two
// overlapping copies.
TEST_F(ActionKeysTest, DiagnosticsCopiedShowsCopiedForThreeSeconds)
{
    open(nullptr);
    ActionKey& diagnostics = key(ActionKeys::Key::Diagnostics);
    // No path is chosen, in which case the report goes to the clipboard.
    rig.savePanel.answerWith(std::nullopt);

    click(diagnostics);
    EXPECT_TRUE(keys->copied());
    EXPECT_EQ(diagnostics.title(), QStringLiteral("Copied"));
    EXPECT_EQ(diagnostics.symbol(), QStringLiteral("checkmark"));
    EXPECT_FALSE(rig.clipboard.text().isEmpty());

    rig.mac.advance(2.9);
    EXPECT_TRUE(keys->copied());
    // 2.9 + 0.1 reaches the three seconds, and the display must end right there.
    rig.mac.advance(0.1);
    EXPECT_FALSE(keys->copied());
    EXPECT_EQ(diagnostics.title(), QStringLiteral("Diagnostics"));
    EXPECT_EQ(diagnostics.symbol(), QStringLiteral("doc.text.magnifyingglass"));

    // A second copy within the three seconds: the first reset still ends the display.
    click(diagnostics);
    // With the first copy at 0 and the second at 2, the display ends at 3 and not at 5. Two
    // further seconds bring the second reset, which finds nothing left to undo.
    rig.mac.advance(2);
    click(diagnostics);
    rig.mac.advance(1);
    EXPECT_FALSE(keys->copied());
    rig.mac.advance(2);
    EXPECT_FALSE(keys->copied());
}

// With a path chosen, the report goes into a file, and neither title nor clipboard changes.
TEST_F(ActionKeysTest, DiagnosticsSavedStaysDiagnostics)
{
    open(nullptr);
    // Removes itself and the saved file at the end of the test.
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(Diagnostics::kFileName);
    rig.savePanel.answerWith(path);

    click(key(ActionKeys::Key::Diagnostics));
    EXPECT_FALSE(keys->copied());
    EXPECT_EQ(key(ActionKeys::Key::Diagnostics).title(), QStringLiteral("Diagnostics"));
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_TRUE(rig.clipboard.operations().isEmpty());
    // Well past the three seconds, so a late change would show as well.
    rig.mac.advance(5);
    EXPECT_FALSE(keys->copied());
}

TEST_F(ActionKeysTest, ResetAfterTheWindowIsGoneDoesNothing)
{
    open(nullptr);
    click(key(ActionKeys::Key::Diagnostics));
    ASSERT_TRUE(keys->copied());
    // Destroys the widget while its reset is still pending on the simulated clock.
    keys.reset();
    // Brings that reset due. There is nothing to compare; the test passes if the callback does not
    // reach into the destroyed widget.
    rig.mac.advance(ActionKeys::kCopiedDuration);
}

} // namespace
} // namespace vespera
