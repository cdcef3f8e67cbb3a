// The settings window by keyboard alone and through an accessibility-tree dump: Tab visits
// every keycap control top to bottom with a visible ring, Space and Return press, the
// arrows move along the row of times, Escape closes.
#include "SettingsTestRig.h"
#include "common/AccessibleTree.h"
#include "platform/DefaultsKeys.h"
#include "platform/UserDefaults.h"
#include "ui/kit/FocusRing.h"
#include "ui/settings/ActionKey.h"
#include "ui/settings/InactivityPanel.h"
#include "ui/settings/KeycapToggle.h"
#include "ui/settings/PreferenceKeys.h"
#include "ui/settings/SettingsView.h"
#include "ui/settings/SettingsWindow.h"
#include "ui/settings/SwitchRow.h"
#include "ui/settings/TimeKey.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace vespera {
namespace {

// Each test starts with a settings window that is shown and active, built on a started application
// core with all its controls enabled. Key presses go through press(), and the view's accessors
// lead to the widgets under test.
class SettingsKeyboardTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The core has to be started first, because rig.monitor() below reaches the idle-off
        // monitor through the AppState that start() creates.
        AppState& state = rig.start();
        // Every control enabled: an updater for "Check Now", a timeout for the wake options.
        sim::SimUpdater& updater = rig.makeUpdater();
        // Both values are in the store before the monitor is told and before the window is
        // created. The arrows test relies on the 30 and expects it unchanged at its end.
        state.platform().defaults.set(keys::kIdleOffTimeout, 30.0);
        state.platform().defaults.set(keys::kWakeOnlyForKeystrokes, true);
        rig.monitor().settingsChanged(true);
        window = SettingsWindow::create(state, &updater);
        window->show();
        window->activateWindow();
        // Qt gives keyboard focus to a widget only in an active window. A fatal failure here also
        // keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // Keys go to whichever widget has the focus at that moment, as real typing would, and to
        // the window itself when none has it.
        QWidget* target = QApplication::focusWidget();
        QTest::keyClick(target ? target : window.get(), key, modifiers);
    }

    SettingsView& view() { return window->view(); }

    // Declared before the window, so it is destroyed after it: the window is built on the AppState
    // that the rig owns.
    test::SettingsRig rig;
    std::unique_ptr<SettingsWindow> window;
};

TEST_F(SettingsKeyboardTest, TabVisitsEveryKeycapTopToBottomWithARing)
{
    const QList<QWidget*> order = view().focusOrder();
    // The accessibility test expects the same number of keycap nodes, so a new control changes
    // both.
    ASSERT_EQ(order.size(), 16);
    // Qt skips disabled widgets when Tab moves the focus, so one disabled control would put the
    // walk below out of step.
    for (QWidget* control : order)
        ASSERT_TRUE(control->isEnabled());

    // Opening the window puts the focus on its first key; Tab goes on from there.
    for (qsizetype i = 0; i < order.size(); ++i) {
        // Step 0 presses nothing and so checks where the focus lands when the window opens.
        if (i > 0)
            press(Qt::Key_Tab);
        QWidget* control = order[i];
        // Fatal, since after one wrong stop the later steps would be compared with the wrong
        // control as well.
        ASSERT_EQ(QApplication::focusWidget(), control) << "step " << i;
        // The ring stands around the control, outside its face.
        FocusRing& ring = view().focusRing();
        EXPECT_TRUE(ring.isVisible());
        EXPECT_EQ(ring.target(), control);
        // The face is mapped into the content's coordinates to be compared with the ring's
        // geometry. A 40 x 30 face at (24, 100) needs a ring that covers at least 46 x 36 from
        // (21, 97).
        const QRect face(control->mapTo(&view().content(), QPoint(0, 0)), control->size());
        EXPECT_TRUE(ring.geometry().contains(face.adjusted(-3, -3, 3, 3))) << "step " << i;
    }
    // On past the last key, back to the first; Shift+Tab goes back.
    press(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), order.front());
    // Qt reports Shift+Tab as Key_Backtab with the Shift modifier. The focus is on the first key
    // here, so going back wraps to the last.
    press(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), order.back());
}

TEST_F(SettingsKeyboardTest, TheRingIsDrawnOnlyAroundTheFocusedKey)
{
    TimeKey& key = *view().inactivityPanel().timeKeys().at(1);
    // One pixel beyond the ring's gap, to the left of the face at half its height: a gap of 2
    // would give x = -3. The point serves as a pixel index into the grabs, which matches widget
    // coordinates at a device pixel ratio of 1.
    const QPoint leftEdge =
        key.mapTo(window.get(), QPoint(-static_cast<int>(FocusRing::kGap) - 1, key.height() / 2));
    // The focus rests on a key elsewhere first, so the baseline is the same spot without the ring.
    view().preferenceKeys().launchAtLoginKey().setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    const QRgb before = window->grab().toImage().pixel(leftEdge);
    key.setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    const QRgb focused = window->grab().toImage().pixel(leftEdge);
    EXPECT_NE(focused, before) << "a ring just outside the key's face";
    // The grey value has to rise by more than 40 and later drop by more than 30: from 20 it must
    // pass 60, and from 100 it must then fall below 70.
    EXPECT_GT(qGray(focused), qGray(before) + 40) << "bright against the dark window";
    view().inactivityPanel().keystrokesOnlyRow().setFocus(Qt::TabFocusReason);
    QCoreApplication::processEvents();
    const QRgb after = window->grab().toImage().pixel(leftEdge);
    EXPECT_LT(qGray(after), qGray(focused) - 30) << "gone with the focus";
}

TEST_F(SettingsKeyboardTest, SpaceAndReturnPressTheFocusedControl)
{
    InactivityPanel& panel = view().inactivityPanel();
    // Five seconds differs from the 30 set in SetUp, so the press has something to change in both
    // the panel and the stored defaults.
    TimeKey& fiveSeconds = *panel.timeKeys().at(1);
    fiveSeconds.setFocus(Qt::TabFocusReason);
    press(Qt::Key_Space);
    EXPECT_EQ(panel.choiceValue(), QVariant(5.0));
    EXPECT_EQ(rig.mac.userDefaults().doubleValue(keys::kIdleOffTimeout), 5.0);

    // Held Space shows the pressed look and acts only on release.
    SwitchRow& row = panel.keystrokesOnlyRow();
    row.setFocus(Qt::TabFocusReason);
    // Press and release are sent apart, unlike in press(), so the state between them can be
    // checked. The option starts on, from SetUp.
    QTest::keyPress(&row, Qt::Key_Space);
    EXPECT_TRUE(row.isDown());
    EXPECT_TRUE(panel.keystrokesOnly());
    QTest::keyRelease(&row, Qt::Key_Space);
    EXPECT_FALSE(row.isDown());
    EXPECT_FALSE(panel.keystrokesOnly());

    panel.systemKey().setFocus(Qt::TabFocusReason);
    press(Qt::Key_Return);
    EXPECT_FALSE(panel.choice().has_value()) << "follows the system again";

    KeycapToggle& updates = view().preferenceKeys().automaticUpdatesKey();
    // The starting state is not fixed by this test, so the checks are relative: two presses bring
    // it back. Key_Enter is the keypad's key, distinct from Key_Return.
    const bool was = updates.isOn();
    updates.setFocus(Qt::TabFocusReason);
    press(Qt::Key_Space);
    EXPECT_NE(updates.isOn(), was);
    press(Qt::Key_Enter);
    EXPECT_EQ(updates.isOn(), was);
}

TEST_F(SettingsKeyboardTest, ArrowsMoveAlongTheRowOfTimesAndStopAtItsEnds)
{
    const QList<TimeKey*>& times = view().inactivityPanel().timeKeys();
    // Starting at the first key, Left must leave the focus where it is instead of wrapping to the
    // last; Right is held to the same at the other end.
    times.front()->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Left);
    EXPECT_EQ(QApplication::focusWidget(), times.front());
    for (qsizetype i = 1; i < times.size(); ++i) {
        press(Qt::Key_Right);
        EXPECT_EQ(QApplication::focusWidget(), times[i]);
    }
    press(Qt::Key_Right);
    EXPECT_EQ(QApplication::focusWidget(), times.back());
    press(Qt::Key_Left);
    EXPECT_EQ(QApplication::focusWidget(), times[times.size() - 2]);
    EXPECT_EQ(view().inactivityPanel().choiceValue(), QVariant(30.0)) << "moving chooses nothing";
}

TEST_F(SettingsKeyboardTest, EscapeAsksToCloseTheWindow)
{
    QSignalSpy closing(window.get(), &SettingsWindow::closeRequested);
    // With the focus on a time key, Escape has to get past that key to reach the window.
    view().inactivityPanel().timeKeys().at(2)->setFocus(Qt::TabFocusReason);
    press(Qt::Key_Escape);
    // Pending tasks run before the count, so a request that is posted to the scheduler is counted
    // too.
    rig.mac.scheduler().runPending();
    EXPECT_EQ(closing.count(), 1);
}

TEST_F(SettingsKeyboardTest, AccessibilityTreeHasNoSilentOrDecorativeNodes)
{
    const std::vector<test::AccessibleNode> tree = test::accessibleTree(window.get());
    const QString text = test::dump(tree);
    EXPECT_TRUE(test::silentLeaves(tree).empty()) << text.toStdString();
    int keycaps = 0;
    for (const test::AccessibleNode& n : tree) {
        // The cast also accepts classes derived from KeycapButton, so different kinds of key add
        // to one count.
        if (qobject_cast<KeycapButton*>(n.object))
            ++keycaps;
        // Compared by name, so the class's header is not needed here. If AppIconView is renamed or
        // moved to another namespace, this string has to follow, or the branch is no longer
        // entered.
        if (QString::fromLatin1(n.object->metaObject()->className()) ==
            QLatin1String("vespera::AppIconView")) {
            EXPECT_TRUE(n.invisible) << "the header's icon is decoration";
        }
    }
    EXPECT_EQ(keycaps, 16) << text.toStdString();
}

} // namespace
} // namespace vespera
