#include "ui/settings/InactivityPanel.h"

#include "SettingsTestRig.h"
#include "app/SystemNaming.h"
#include "app/TimeoutText.h"
#include "common/QtPrinters.h"
#include "platform/DefaultsKeys.h"
#include "ui/settings/SwitchRow.h"
#include "ui/settings/TimeKey.h"

#include <QAccessible>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <optional>

namespace vespera {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

TEST(InactivityPanelLabel, FormatsTimeoutsAsTheKeysShowThem)
{
    struct Case {
        double seconds;
        const char* shown;
    };
    // Seconds are cut and minutes rounded: 59.9 gives "59 s", never "60 s", while 89 / 60 is 1.48
    // and gives 1 min, and 90 / 60 is 1.5 and gives 2 min. Zero, negative and non-finite values
    // all read as Never.
    const Case cases[] = {
        {5, "5 s"},
        {59.9, "59 s"},
        {60, "1 min"},
        {89, "1 min"},
        {90, "2 min"},
        {300, "5 min"},
        {0, "Never"},
        {-1, "Never"},
        {-90, "Never"},
        {kInf, "Never"},
        {-kInf, "Never"},
        {kNaN, "Never"},
        // Far beyond any integer a minute count could be converted to.
        {1e12, "16666666667 min"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TimeoutText::label(c.seconds), QString::fromLatin1(c.shown)) << c.seconds;
}

// The panel over a started application state; the macOS inactivity time is set before
// the monitor first reads it.
class InactivityPanelTest : public ::testing::Test {
protected:
    static constexpr int kWidth = 472;

    void startWithSystemTimeout(double seconds)
    {
        rig.mac.setIdleDimTime(seconds);
        rig.start();
    }

    InactivityPanel& open()
    {
        // A second open() builds the new panel before the old one is destroyed, and references
        // taken from the old one are invalid afterwards.
        panel =
            std::make_unique<InactivityPanel>(rig.controller(), rig.platform().settings, naming);
        panel->resize(kWidth, panel->sizeHint().height());
        panel->show();
        return *panel;
    }

    // The index of the one selected key, -1 when none is; fails on several.
    int selectedKey() const
    {
        int selected = -1;
        for (int i = 0; i < panel->timeKeys().size(); ++i) {
            if (!panel->timeKeys()[i]->isSelected())
                continue;
            // Not fatal, because gtest's fatal assertions cannot be used in a function that
            // returns a value. With several keys selected the last one is returned.
            EXPECT_EQ(selected, -1) << "two keys selected";
            selected = i;
        }
        return selected;
    }

    void click(QWidget& widget, QPoint at) { QTest::mouseClick(&widget, Qt::LeftButton, {}, at); }
    void click(QWidget& widget) { click(widget, widget.rect().center()); }

    std::optional<double> waitOfPlannedCheck()
    {
        // The deadline is a point on the simulated clock. Subtracting the present time gives a
        // wait that shrinks as the clock advances, unless the check is planned anew; with nothing
        // planned the result is empty.
        const std::optional<double> deadline = rig.plannedCheck();
        if (!deadline)
            return std::nullopt;
        return *deadline - rig.mac.now();
    }

    // Declared before the panel, as is naming, so both are still there when the panel is
    // destroyed.
    test::SettingsRig rig;
    SystemNaming naming = SystemNaming::mac();
    std::unique_ptr<InactivityPanel> panel;
};

constexpr int kSystem = 0;
// Matches what selectedKey() returns when no key is selected.
constexpr int kNone = -1;
// Keys after "System", in the order of InactivityPanel::fixedTimeouts.
constexpr int k5s = 1;
constexpr int k10s = 2;
constexpr int k30s = 3;
constexpr int k1min = 4;
constexpr int k5min = 5;
constexpr int kNever = 6;

TEST_F(InactivityPanelTest, KeysShowTheFixedTimeoutsAfterTheSystemKey)
{
    startWithSystemTimeout(10);
    open();
    const char* titles[] = {"System", "5 s", "10 s", "30 s", "1 min", "5 min", "Never"};
    // Fatal, because the loop below indexes seven keys.
    ASSERT_EQ(panel->timeKeys().size(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(panel->timeKeys()[i]->title(), QString::fromLatin1(titles[i]));
        // Only the system key carries a second piece of text, the system's current time; the fixed
        // keys say everything in their title.
        EXPECT_EQ(panel->timeKeys()[i]->detail().has_value(), i == kSystem);
        // Equal widths, to the pixel the row cannot divide.
        EXPECT_NEAR(panel->timeKeys()[i]->width(), panel->timeKeys()[0]->width(), 1);
        EXPECT_EQ(panel->timeKeys()[i]->height(), panel->timeKeys()[0]->height())
            << "as tall as the system key";
    }
    EXPECT_EQ(panel->systemKey().toolTip(),
              QStringLiteral("Uses \"Turn keyboard backlight off after inactivity\" in System "
                             "Settings > Keyboard"));

    // Where the system has no name, the hint names no Mac setting.
    naming = SystemNaming::generic();
    // The naming is handed over when a panel is built, so changing it needs a new one.
    open();
    EXPECT_EQ(panel->systemKey().toolTip(),
              QStringLiteral("Uses the desktop's own inactivity time"));
}

struct StoredTimeout {
    const char* name;
    QVariant stored; // invalid: the key is absent
    double systemTimeout;
    int selected;
    bool wakeOptionsEnabled;
};

// Makes gtest print the case's name in failure messages. It is found through the type's namespace,
// so it has to stay beside the struct.
void PrintTo(const StoredTimeout& c, std::ostream* os)
{
    *os << c.name;
}

class InactivityPanelLoad : public InactivityPanelTest,
                            public ::testing::WithParamInterface<StoredTimeout> {};

TEST_P(InactivityPanelLoad, SelectsTheStoredTimeoutAndDimsTheWakeOptionsForNever)
{
    const StoredTimeout& c = GetParam();
    // An invalid value means that the key is never written, which is different from storing 0, the
    // value for Never.
    if (c.stored.isValid())
        rig.mac.defaults().set(keys::kIdleOffTimeout, c.stored);
    startWithSystemTimeout(c.systemTimeout);
    open();

    EXPECT_EQ(selectedKey(), c.selected);
    EXPECT_EQ(panel->wakeOptionsEnabled(), c.wakeOptionsEnabled);
    EXPECT_EQ(panel->keystrokesOnlyRow().isEnabled(), c.wakeOptionsEnabled);
    // Its switch is off, so the dependent option is dimmed either way.
    EXPECT_FALSE(panel->ignoreExternalKeyboardsRow().isEnabled());
    // Loading reads; it does not write the timeout.
    EXPECT_EQ(rig.mac.defaults().object(keys::kIdleOffTimeout), c.stored);
}

// An absent key follows the system, so a system time of 0 dims the wake options too. 45 is a valid
// timeout that no key offers, so nothing is selected but the options stay enabled. Text is not
// converted: "30" counts as absent. -5 also matches no key, yet acts as Never for the wake
// options.
const StoredTimeout kStoredTimeouts[] = {
    {"Absent", QVariant(), 10, kSystem, true},
    {"AbsentAndMacOSNever", QVariant(), 0, kSystem, false},
    {"Thirty", QVariant(30.0), 10, k30s, true},
    {"ThirtyAsInteger", QVariant(30), 10, k30s, true},
    {"FortyFive", QVariant(45.0), 10, kNone, true},
    {"Never", QVariant(0.0), 10, kNever, false},
    {"NeverWhileMacOSTurnsOff", QVariant(0.0), 30, kNever, false},
    {"NotANumber", QVariant(QStringLiteral("30")), 10, kSystem, true},
    {"Negative", QVariant(-5.0), 10, kNone, false},
};

// The names become part of the test names, so they must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Stored, InactivityPanelLoad, ::testing::ValuesIn(kStoredTimeouts),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(InactivityPanelTest, EachChoiceStoresItsValueAndReplansTheMonitorsCheck)
{
    startWithSystemTimeout(30);
    rig.controller().setLevel(20);
    open();
    // Confirms the starting plan, the system's 30 s, before any click can change it.
    ASSERT_EQ(waitOfPlannedCheck(), 30.0);

    struct Step {
        int key;
        QVariant stored; // invalid: removed
        double wait;     // the monitor looks at most a minute ahead
        bool wakeOptionsEnabled;
    };
    // The wait is the timeout up to a limit of 60 s, so 300 s and Never both give 60. Choosing
    // System removes the key, and choosing it again, with nothing left to remove, still plans a
    // new check.
    const Step steps[] = {
        {k5s, 5.0, 5, true},
        // The selected key again: stored again and the monitor told again.
        {k5s, 5.0, 5, true},
        {kNever, 0.0, 60, false},
        {kSystem, QVariant(), 30, true},
        {kSystem, QVariant(), 30, true},
        {k5min, 300.0, 60, true},
        {k1min, 60.0, 60, true},
        {k30s, 30.0, 30, true},
        {k10s, 10.0, 10, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(panel->timeKeys()[s.key]->title().toStdString());
        // Time passes between clicks, so a replanned check is seen to move.
        rig.mac.advance(1);
        click(*panel->timeKeys()[s.key]);

        const QVariant stored = rig.mac.defaults().object(keys::kIdleOffTimeout);
        // Validity is compared first, because an absent value would also convert to 0.0, the
        // number stored for Never.
        EXPECT_EQ(stored.isValid(), s.stored.isValid());
        if (s.stored.isValid()) {
            // An integer loads as well, but the panel itself writes doubles.
            EXPECT_EQ(stored.typeId(), QMetaType::Double);
            EXPECT_EQ(stored.toDouble(), s.stored.toDouble());
        }
        EXPECT_EQ(selectedKey(), s.key);
        // Shows that the check was planned again. On the second click on 5 s the old deadline
        // would be only 4 s away after the one second that passed; a new one is 5 s away.
        EXPECT_EQ(waitOfPlannedCheck(), s.wait);
        EXPECT_EQ(panel->wakeOptionsEnabled(), s.wakeOptionsEnabled);
        EXPECT_EQ(panel->keystrokesOnlyRow().isEnabled(), s.wakeOptionsEnabled);
    }
}

TEST_F(InactivityPanelTest, WakeOptionsStoreTheirValueAndReplanTheCheck)
{
    startWithSystemTimeout(30);
    rig.controller().setLevel(20);
    open();
    SwitchRow& keystrokes = panel->keystrokesOnlyRow();
    SwitchRow& external = panel->ignoreExternalKeyboardsRow();
    auto& defaults = rig.mac.defaults();

    // Dimmed while only keystrokes do not count: a click does nothing.
    rig.mac.advance(10);
    click(external);
    EXPECT_FALSE(external.isOn());
    EXPECT_FALSE(defaults.contains(keys::kIgnoreExternalKeyboards));
    // 30 s less the 10 that passed: the old deadline still stands.
    EXPECT_EQ(waitOfPlannedCheck(), 20.0) << "the monitor was not told";

    // The title, far from the small key, is part of the row.
    click(keystrokes, QPoint(4, keystrokes.height() / 2));
    EXPECT_TRUE(keystrokes.isOn());
    EXPECT_EQ(defaults.object(keys::kWakeOnlyForKeystrokes), QVariant(true));
    EXPECT_EQ(waitOfPlannedCheck(), 30.0) << "the controller told the monitor";
    EXPECT_TRUE(external.isEnabled());

    // Time passes again, since a deadline left alone would now be 20 s away and can be told from a
    // new one at 30.
    rig.mac.advance(10);
    click(external);
    EXPECT_TRUE(external.isOn());
    EXPECT_EQ(defaults.object(keys::kIgnoreExternalKeyboards), QVariant(true));
    EXPECT_EQ(waitOfPlannedCheck(), 30.0);

    // Off again: the dependent option dims and keeps its value.
    rig.mac.advance(10);
    click(keystrokes);
    EXPECT_EQ(defaults.object(keys::kWakeOnlyForKeystrokes), QVariant(false));
    EXPECT_EQ(waitOfPlannedCheck(), 30.0);
    EXPECT_FALSE(external.isEnabled());
    EXPECT_TRUE(external.isOn());
    EXPECT_EQ(defaults.object(keys::kIgnoreExternalKeyboards), QVariant(true));
}

TEST_F(InactivityPanelTest, WakeOptionsLoadFromTheDefaults)
{
    struct Case {
        const char* name;
        QVariant keystrokes; // invalid: absent
        QVariant external;
        bool keystrokesOn;
        bool externalOn;
    };
    const Case cases[] = {
        {"absent", QVariant(), QVariant(), false, false},
        {"both on", true, true, true, true},
        {"dependent kept while off", false, true, false, true},
        {"numbers as truth values", 1, 0, true, false},
        {"booleans written as text", QStringLiteral("Yes"), QStringLiteral("false"), true, false},
        {"not a boolean", QStringLiteral("sometimes"), QVariant(), false, false},
    };
    startWithSystemTimeout(30);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& defaults = rig.mac.defaults();
        defaults.remove(keys::kWakeOnlyForKeystrokes);
        defaults.remove(keys::kIgnoreExternalKeyboards);
        if (c.keystrokes.isValid())
            defaults.set(keys::kWakeOnlyForKeystrokes, c.keystrokes);
        if (c.external.isValid())
            defaults.set(keys::kIgnoreExternalKeyboards, c.external);
        open();
        EXPECT_EQ(panel->keystrokesOnly(), c.keystrokesOn);
        EXPECT_EQ(panel->keystrokesOnlyRow().isOn(), c.keystrokesOn);
        EXPECT_EQ(panel->ignoreExternalKeyboards(), c.externalOn);
        EXPECT_EQ(panel->ignoreExternalKeyboardsRow().isOn(), c.externalOn);
        EXPECT_EQ(panel->ignoreExternalKeyboardsRow().isEnabled(), c.keystrokesOn);
    }
}

TEST_F(InactivityPanelTest, SystemKeyFollowsTheMacOSTimeWhileOpen)
{
    startWithSystemTimeout(10);
    open();
    // Fetched once and read again after every change, which works because the panel is not
    // reopened in this test.
    QAccessibleInterface* system = QAccessible::queryAccessibleInterface(&panel->systemKey());
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->text(QAccessible::Name), QStringLiteral("System, 10 s"));

    struct Step {
        double systemTimeout;
        const char* label;
        bool wakeOptionsEnabled;
    };
    // A system time of 0 dims the wake options although System stays selected, and a later 300
    // enables them again.
    const Step underSystem[] = {
        {60, "System, 1 min", true}, {0, "System, Never", false}, {300, "System, 5 min", true}};
    for (const Step& s : underSystem) {
        rig.mac.setIdleDimTime(s.systemTimeout);
        // Runs the work the change has queued before the key is read.
        rig.mac.scheduler().runPending();
        EXPECT_EQ(system->text(QAccessible::Name), QString::fromLatin1(s.label));
        EXPECT_EQ(panel->wakeOptionsEnabled(), s.wakeOptionsEnabled) << s.label;
        EXPECT_EQ(panel->keystrokesOnlyRow().isEnabled(), s.wakeOptionsEnabled) << s.label;
    }

    // A fixed choice does not depend on it; the system key still shows it.
    click(*panel->timeKeys()[k30s]);
    // With 30 s chosen, a system time of 0 changes only the text on the system key. The effective
    // timeout stays 30, so the wake options stay enabled.
    rig.mac.setIdleDimTime(0);
    rig.mac.scheduler().runPending();
    EXPECT_EQ(system->text(QAccessible::Name), QStringLiteral("System, Never"));
    EXPECT_TRUE(panel->wakeOptionsEnabled());
    EXPECT_EQ(panel->effectiveTimeout(), 30.0);
}

} // namespace
} // namespace vespera
