/*
 * Renders keycap controls off a black stage and checks them by sampling single pixels, by sending
 * synthetic mouse and hover events, and through their accessibility interfaces. Stage hosts one
 * control, sizes it and returns pictures; Look and Fade tables feed parameterized tests that
 * compare a freshly made control with another one in a reference state. Pictures meant to show a
 * settled look go through Stage::picture(), which ends running fades first, while the fade tests
 * move the animation clock by hand and grab the stage directly. Clicks are judged by counters and
 * signal spies, which separate a request for a change from the change itself.
 */
#include "common/QtPrinters.h"
#include "ui/settings/ActionKey.h"
#include "ui/settings/KeycapToggle.h"
#include "ui/settings/SwitchRow.h"
#include "ui/settings/TimeKey.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace vespera {
namespace {

// A black stage with room around the control, so glows that reach beyond the control
// are in the picture too.
class Stage : public QWidget {
public:
    // Wide enough that a sample a few pixels left of the key still falls inside the picture.
    static constexpr int kMargin = 40;

    // The height of 10 is a placeholder: add() replaces it once the control's size hint is known.
    explicit Stage(int width)
    {
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
        resize(width, 10);
    }
    // Takes over the control, since adding it to the layout makes it a child of the stage. Showing
    // the stage and activating the layout at once settles the geometry, so key() can be read right
    // after this returns; otherwise the control could still sit at its unplaced position. Meant
    // for one control per stage, because the pointer is overwritten by a second call.
    void add(KeycapButton* c)
    {
        control = c;
        layout()->addWidget(c);
        resize(width(), sizeHint().height());
        show();
        layout()->activate();
    }
    // Shows the settled look, never a moment within a fade. Format_RGB32 makes the pixels opaque,
    // so they can be compared directly with QColor(Qt::black).
    QImage picture()
    {
        finishAnimations();
        return grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
    // Drives every running fade to its end, as the animation clock eventually would.
    void finishAnimations()
    {
        // Reaching its duration also stops an animation. Those not running are left alone, so that
        // their current value is not touched.
        for (auto* a : control->findChildren<QVariantAnimation*>())
            if (a->state() == QAbstractAnimation::Running)
                a->setCurrentTime(a->duration());
    }
    // The key face, in the stage's coordinates.
    QRect key() const { return control->keycapRect().toRect().translated(control->pos()); }

    KeycapButton* control = nullptr;

protected:
    // Plain black behind the control makes any glow measurable: where nothing is painted, the
    // pixel is exactly black.
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::black); }
};

// Sends the event directly instead of moving a real pointer. Delivery is synchronous, so the
// control has already reacted when this returns, though a fade it started has not run yet.
void hover(QWidget* w)
{
    QEnterEvent enter(QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), w->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(w, &enter);
}

// The counterpart of hover(): a Leave event, also delivered before this returns.
void unhover(QWidget* w)
{
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(w, &leave);
}

// Action keys sit in a row of five; the others span a panel.
int widthFor(const KeycapButton* control)
{
    // These are stage widths, so the two margins of 40 take 80 pixels off them before the control
    // gets its share.
    return qobject_cast<const ActionKey*>(control) ? 160 : 420;
}

// Looks the animation up by its object name among the control's children; the result is null if
// there is none by that name.
QVariantAnimation* animation(QWidget* w, const char* name)
{
    return w->findChild<QVariantAnimation*>(QString::fromLatin1(name));
}

// --- What the key face looks like, state by state -----------------------------------

enum class Border { Idle, Hover, Lit };

// One row of the table: how to build the key, what to do to it, and what its border and glow must
// then be. It holds a factory and not a key because the test needs two fresh ones, one for the
// look and one at rest.
struct Look {
    const char* name;
    std::function<KeycapButton*()> make;
    bool hovered;
    bool disabled; // the container is disabled, not the control itself
    Border border;
    bool glows;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of its raw
// bytes.
void PrintTo(const Look& look, std::ostream* os)
{
    *os << look.name;
}

// The makers return controls without a parent; Stage::add() gives them an owner.
KeycapButton* actionKey()
{
    return new ActionKey("ladybug", "Report a Bug", [] {});
}
KeycapButton* switchRow(bool on)
{
    return new SwitchRow("Wake only for keystrokes", {}, on);
}
KeycapButton* timeKey(bool selected)
{
    return new TimeKey("30 s", {}, selected, [] {});
}
// Returns the concrete type, unlike the makers above, because the click test needs its signal and
// isOn().
KeycapToggle* toggle(bool on)
{
    return new KeycapToggle("power", "Launch at login", "Ready whenever your Mac starts", on);
}

// The rules the rows spell out: an action key lights up under the pointer, while the other kinds
// only get a brighter border. A key that is on or selected stays lit with or without hover.
// Disabling suppresses the hover look but keeps a lit key lit. The glow goes with the lit border
// in each row. The names end up as test names, so they must be unique and free of spaces.
const Look kLooks[] = {
    {"ActionKeyNormal", actionKey, false, false, Border::Idle, false},
    {"ActionKeyHover", actionKey, true, false, Border::Lit, true},
    {"ActionKeyDisabledHover", actionKey, true, true, Border::Idle, false},
    {"SwitchRowOff", [] { return switchRow(false); }, false, false, Border::Idle, false},
    {"SwitchRowOffHover", [] { return switchRow(false); }, true, false, Border::Hover, false},
    {"SwitchRowOn", [] { return switchRow(true); }, false, false, Border::Lit, true},
    {"SwitchRowDisabledOffHover", [] { return switchRow(false); }, true, true, Border::Idle, false},
    {"SwitchRowDisabledOn", [] { return switchRow(true); }, false, true, Border::Lit, true},
    {"TimeKeyNormal", [] { return timeKey(false); }, false, false, Border::Idle, false},
    {"TimeKeyHover", [] { return timeKey(false); }, true, false, Border::Hover, false},
    {"TimeKeySelected", [] { return timeKey(true); }, false, false, Border::Lit, true},
    {"TimeKeySelectedHover", [] { return timeKey(true); }, true, false, Border::Lit, true},
    {"ToggleOff", [] { return toggle(false); }, false, false, Border::Idle, false},
    {"ToggleOffHover", [] { return toggle(false); }, true, false, Border::Hover, false},
    {"ToggleOn", [] { return toggle(true); }, false, false, Border::Lit, true},
    {"ToggleOnHover", [] { return toggle(true); }, true, false, Border::Lit, true},
};

// One picture of a key of the look's kind, hovered and disabled as asked.
struct Shot {
    QImage image;
    // In the picture's coordinates, so the samplers below can use it without converting.
    QRect key;

    // Counts from the key's left edge and its middle row; a negative dx lies outside the key,
    // where the glow is.
    QColor at(int dx, int dy = 0) const { return image.pixelColor(key.left() + dx, mid() + dy); }
    int mid() const { return key.center().y(); }
    // Four pixels in, past the border column.
    QColor face() const { return at(4); }
    QColor leading() const { return at(0); }
    // QRect::right() is left + width - 1, hence the last column that still belongs to the key.
    QColor trailing() const { return image.pixelColor(key.right(), mid()); }
};

// Builds its own key and stage, both gone on return; the image and the rectangle are values and
// outlive them. Disabling comes before hovering, so a disabled key really receives the hover and
// has to ignore it.
Shot shoot(const Look& look, bool hovered, bool disabled)
{
    KeycapButton* control = look.make();
    Stage stage(widthFor(control));
    stage.add(control);
    if (disabled)
        stage.setEnabled(false);
    if (hovered)
        hover(control);
    return {stage.picture(), stage.key()};
}

// Allows neighbouring channels to differ by 2 of 255, which leaves room for rounding in blending.
void expectGrey(const QColor& c, const char* what)
{
    EXPECT_NEAR(c.red(), c.green(), 2) << what;
    EXPECT_NEAR(c.green(), c.blue(), 2) << what;
}

class KeycapLook : public ::testing::TestWithParam<Look> {};

// Each look against the same kind of key at rest (neither hovered nor disabled).
TEST_P(KeycapLook, FaceBorderAndGlowAtSampledPixels)
{
    const Look& look = GetParam();
    KeycapButton* control = look.make();
    Stage stage(widthFor(control));
    stage.add(control);
    // Disables the parent, not the key, so the look depends on the state being passed down to the
    // child.
    if (look.disabled)
        stage.setEnabled(false);
    ASSERT_EQ(control->isEnabled(), !look.disabled) << "enabled state comes from the container";
    if (look.hovered)
        hover(control);
    // The hover event is sent to a disabled key as well, but must not count there.
    EXPECT_EQ(control->isHovering(), look.hovered && !look.disabled);
    const Shot shot{stage.picture(), stage.key()};
    // make() keeps the on or selected value, so a lit switch is compared with a lit switch; only
    // hover and disabling are taken away.
    const Shot rest = shoot(look, false, false);

    // The face: a dark grey, lighter at the top than at the bottom. Hovering and lighting
    // leave it alone; a disabled key fades as a whole, and a glow under it shows through.
    const bool showsThrough = look.disabled && look.glows;
    if (!showsThrough)
        expectGrey(shot.face(), "face");
    EXPECT_LT(shot.face().red(), 64) << "dark";
    const QColor top = shot.image.pixelColor(shot.key.left() + 14, shot.key.top() + 2);
    const QColor bottom = shot.image.pixelColor(shot.key.left() + 14, shot.key.bottom() - 2);
    // Both samples share a column and lie 2 pixels inside the top and bottom edges. Fading a
    // disabled key also flattens its gradient, so there a difference of 2 levels is enough,
    // against 5 otherwise.
    EXPECT_GT(top.red(), bottom.red() + (look.disabled ? 1 : 4));
    if (look.disabled) {
        // Fading must take off more than 30 %: a resting green of 40 has to fall below 28. With a
        // glow showing through, the limit rises by 15 to 43. Green is measured because it is the
        // weakest channel of the purple glow.
        EXPECT_LT(shot.face().green(), rest.face().green() * 0.7 + (showsThrough ? 15 : 0));
        EXPECT_LT(shot.leading().green(), rest.leading().green() * 0.7 + (showsThrough ? 15 : 0));
    } else {
        EXPECT_NEAR(shot.face().red(), rest.face().red(), 2);
    }

    // The border: the first pixel column on either side of the key.
    switch (look.border) {
    case Border::Idle:
        // A faint white line, the same on both sides.
        expectGrey(shot.leading(), "idle border");
        // The line must stand out from the face by more than 5 levels, or it would not count as
        // visible.
        EXPECT_GT(shot.leading().red(), shot.face().red() + 5);
        EXPECT_NEAR(shot.leading().red(), shot.trailing().red(), 2);
        break;
    case Border::Hover:
        // Brighter than at rest, still white.
        expectGrey(shot.leading(), "hover border");
        // Compared with the key at rest: a resting level of 60 calls for at least 67.
        EXPECT_GT(shot.leading().red(), rest.leading().red() + 6);
        EXPECT_NEAR(shot.leading().red(), shot.trailing().red(), 2);
        break;
    case Border::Lit:
        // Purple on the leading side, cyan on the trailing side.
        EXPECT_GT(shot.leading().blue(), shot.leading().red() + 20);
        // With the check above this fixes the order blue, red, green, which tells purple from a
        // plain blue.
        EXPECT_GT(shot.leading().red(), shot.leading().green());
        // Green and blue both well above red make cyan, so a border in one colour all round would
        // fail on this side.
        EXPECT_GT(shot.trailing().green(), shot.trailing().red() + 20);
        EXPECT_GT(shot.trailing().blue(), shot.trailing().red() + 20);
        break;
    }

    // The glow, just outside the leading edge: purple when lit, nothing otherwise.
    const QColor glow = shot.at(-3);
    if (look.glows) {
        // Asks for some light at all first; the order of the channels alone would also hold for a
        // barely tinted black.
        EXPECT_GT(glow.blue(), 4);
        EXPECT_GT(glow.blue(), glow.red());
        EXPECT_GT(glow.red(), glow.green());
    } else {
        // Exact, with no tolerance: an unlit key must not paint anything this far out.
        EXPECT_EQ(glow, QColor(Qt::black));
    }
}

// Names the tests after the rows instead of numbering them.
INSTANTIATE_TEST_SUITE_P(States, KeycapLook, ::testing::ValuesIn(kLooks),
                         [](const auto& p) { return std::string(p.param.name); });

// Compares pictures before, during and after a press at fixed points of the stage.
TEST(KeycapPress, HoldingShrinksAndDarkensUntilRelease)
{
    int runs = 0;
    Stage stage(160);
    auto* key = new TimeKey("10 s", {}, false, [&] { ++runs; });
    stage.add(key);
    const QRect face = stage.key();
    // Both points are taken from the face at rest. On a face 80 wide, shrinking to 97 % takes 1.2
    // pixels off each side, so column 0 becomes bare while column 8 stays on the face.
    const QPoint inside(face.left() + 8, face.center().y());
    const QPoint edge(face.left(), face.center().y());
    const QImage before = stage.picture();

    QTest::mousePress(key, Qt::LeftButton, {}, key->rect().center());
    EXPECT_TRUE(key->isDown());
    // picture() runs any press fade to its end, so the full effect is measured. The darkening
    // expected below is 0.04 * 255 = 10.2 levels.
    const QImage held = stage.picture();
    // Scaled to 97 % about the centre: the outermost column is now background.
    EXPECT_EQ(held.pixelColor(edge), QColor(Qt::black));
    // Brightness down by 0.04 of full scale.
    EXPECT_NEAR(held.pixelColor(inside).red(), before.pixelColor(inside).red() - 10.2, 2.0);

    // Leaving while held lets go of the look; releasing out there does not trigger.
    const QPoint outside(key->width() + 20, key->height() / 2);
    // The point is 20 pixels to the right of the control. The move comes before the release, as it
    // would with a real pointer dragged off the key.
    QTest::mouseMove(key, outside);
    QTest::mouseRelease(key, Qt::LeftButton, {}, outside);
    EXPECT_FALSE(key->isDown());
    EXPECT_EQ(runs, 0);
    // Must match exactly, so nothing of the pressed look may remain.
    EXPECT_EQ(stage.picture().pixelColor(inside), before.pixelColor(inside));
}

// --- Clicks ---------------------------------------------------------------------------

TEST(ActionKeyClick, CallsTheActionOnceAndOnlyInsideTheKey)
{
    // Declared before the stage, so the counter the action refers to outlives the key.
    int runs = 0;
    Stage stage(160);
    auto* key = new ActionKey("sparkles", "What's New", [&] { ++runs; });
    stage.add(key);

    QTest::mouseClick(key, Qt::LeftButton, {}, key->rect().center());
    EXPECT_EQ(runs, 1);
    // The corner outside the rounded face is not part of the key.
    QTest::mouseClick(key, Qt::LeftButton, {}, QPoint(1, 1));
    // Still 1: the second click landed inside the widget's rectangle but not on the face.
    EXPECT_EQ(runs, 1);
}

// Tries hover, mouse and programmatic clicks on two kinds of control, each disabled through its
// container.
TEST(DisabledControls, NeitherLightNorReact)
{
    int runs = 0;
    Stage actionStage(160);
    auto* key = new ActionKey("ladybug", "Check Now", [&] { ++runs; });
    actionStage.add(key);
    Stage rowStage(420);
    auto* row = new SwitchRow("Ignore external keyboards", {}, false);
    rowStage.add(row);
    QSignalSpy asked(row, &SwitchRow::toggled);

    for (Stage* stage : {&actionStage, &rowStage}) {
        stage->setEnabled(false);
        QWidget* control = stage->control;
        hover(control);
        QTest::mouseMove(control, control->rect().center());
        EXPECT_FALSE(stage->control->isHovering());
        QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
        // click() does not pass through mouse events, so this covers the programmatic way in
        // separately.
        stage->control->click();
    }
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(asked.count(), 0);

    // Once enabled again they work as before.
    actionStage.setEnabled(true);
    rowStage.setEnabled(true);
    QTest::mouseClick(key, Qt::LeftButton, {}, key->rect().center());
    QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
    // The counts were 0 until here, so these single hits also show that no click was held back
    // while disabled and delivered later.
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(asked.count(), 1);
}

// No Leave event is sent here: the control has to drop its hover by itself when the enabled state
// changes, or it would still look hovered.
TEST(DisabledControls, LosesItsHoverWhenItsContainerIsDisabled)
{
    Stage stage(160);
    stage.add(new ActionKey("ladybug", "Report a Bug", [] {}));
    hover(stage.control);
    ASSERT_TRUE(stage.control->isHovering());
    stage.setEnabled(false);
    EXPECT_FALSE(stage.control->isHovering());
}

TEST(SwitchRowClick, AnywhereOnTheRowAsksForTheNegationAndTheOwnerDecides)
{
    Stage stage(420);
    auto* row = new SwitchRow("Wake only for keystrokes", QString("Only key presses wake it"));
    stage.add(row);
    // toggled carries the value being asked for; onChanged reports that the shown value really
    // changed.
    QSignalSpy asked(row, &SwitchRow::toggled);
    QSignalSpy changed(row, &SwitchRow::onChanged);

    // On the title, far from the small key.
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(4, row->height() / 2));
    ASSERT_EQ(asked.count(), 1);
    // takeFirst() empties the spy again, so the later click can be checked against a count of 1
    // too.
    EXPECT_TRUE(asked.takeFirst().at(0).toBool());
    // The row shows the owner's value, which has not changed yet.
    EXPECT_FALSE(row->isOn());
    EXPECT_EQ(changed.count(), 0);

    // The test plays the owner and grants the request.
    row->setOn(true);
    EXPECT_EQ(changed.count(), 1);
    row->setOn(true);
    EXPECT_EQ(changed.count(), 1) << "no change, no signal";

    // On the small key.
    QTest::mouseClick(row, Qt::LeftButton, {}, row->keycapRect().center().toPoint());
    ASSERT_EQ(asked.count(), 1);
    // The row is on by now, so the negation is off.
    EXPECT_FALSE(asked.takeFirst().at(0).toBool());
}

// Works on size hints alone, so the rows need neither a stage nor to be shown.
TEST(SwitchRowLayout, WithoutDetailIsALineShorter)
{
    SwitchRow single("Wake only for keystrokes", {});
    SwitchRow twoLines("Wake only for keystrokes", QString("Only key presses wake it"));
    EXPECT_LT(single.sizeHint().height(), twoLines.sizeHint().height());
    // Without a detail the small key is what determines the height.
    EXPECT_EQ(single.sizeHint().height(), SwitchRow::kKeySize.height());

    // Removing the detail later must give the same hint as never having had one.
    twoLines.setDetail(std::nullopt);
    EXPECT_EQ(twoLines.sizeHint().height(), single.sizeHint().height());
}

// Clicks twice for both starting values, so a key that flipped its own selection on the first
// click and back on the second would still be caught by the signal count.
TEST(TimeKeyClick, RunsTheActionButNeverSelectsItself)
{
    for (bool selected : {false, true}) {
        int runs = 0;
        Stage stage(160);
        auto* key = new TimeKey("5 min", {}, selected, [&] { ++runs; });
        stage.add(key);
        QSignalSpy changed(key, &TimeKey::selectedChanged);

        QTest::mouseClick(key, Qt::LeftButton, {}, key->rect().center());
        QTest::mouseClick(key, Qt::LeftButton, {}, key->rect().center());
        EXPECT_EQ(runs, 2);
        EXPECT_EQ(key->isSelected(), selected);
        EXPECT_EQ(changed.count(), 0);
    }
}

// Starts from on, so the expected request is off. Nobody answers it, and the key goes on showing
// on.
TEST(KeycapToggleClick, AsksForTheNegationOfTheShownValue)
{
    Stage stage(260);
    auto* key = toggle(true);
    stage.add(key);
    QSignalSpy asked(key, &KeycapToggle::toggled);
    QTest::mouseClick(key, Qt::LeftButton, {}, key->rect().center());
    ASSERT_EQ(asked.count(), 1);
    EXPECT_FALSE(asked.at(0).at(0).toBool());
    EXPECT_TRUE(key->isOn());
}

// --- Accessibility ----------------------------------------------------------------------

QAccessibleInterface* accessible(QWidget* w)
{
    // Qt keeps the interface and hands out a pointer to it, so callers must not delete it.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    // ASSERT_NE cannot be used in a function that returns a value. A null is only recorded here,
    // and callers that go on to use the pointer in several checks assert on it themselves.
    EXPECT_NE(iface, nullptr);
    return iface;
}

// Builds keys with and without a detail and reads what assistive technology would be told.
TEST(KeycapAccessibility, TimeKeyLabelIsTitleAndDetailAndSelectedIsAState)
{
    struct Case {
        const char* title;
        // If set, it follows the title after a comma: "System" and "1 min" give "System, 1 min".
        // If empty, the label is the title with no comma.
        std::optional<QString> detail;
        bool selected;
        const char* label;
    };
    const Case cases[] = {
        {"System", QString("1 min"), true, "System, 1 min"},
        {"System", QString("Never"), false, "System, Never"},
        {"30 s", {}, false, "30 s"},
        {"Never", {}, true, "Never"},
    };
    for (const Case& c : cases) {
        TimeKey key(c.title, c.detail, c.selected, [] {});
        QAccessibleInterface* iface = accessible(&key);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->text(QAccessible::Name), QString(c.label));
        EXPECT_EQ(iface->role(), QAccessible::Button);
        EXPECT_EQ(bool(iface->state().selected), c.selected) << c.label;
        // Selection is reported as selected, not as a checkbox that a press would flip.
        EXPECT_FALSE(iface->state().checkable);
        // The key is a single element; its texts are not exposed as children.
        EXPECT_EQ(iface->childCount(), 0);
    }

    TimeKey key("System", QString("10 s"), false, [] {});
    // Name and state have to follow later changes, not just the constructor's values.
    key.setDetail(QString("Never"));
    EXPECT_EQ(accessible(&key)->text(QAccessible::Name), QString("System, Never"));
    key.setSelected(true);
    EXPECT_TRUE(accessible(&key)->state().selected);
}

// Runs the same checks on both kinds of toggle, then tries the accessible toggle action on the
// row.
TEST(KeycapAccessibility, TogglesAreOneElementWithTitleValueAndToggleState)
{
    SwitchRow row("Wake only for keystrokes", QString("Only key presses wake it"));
    KeycapToggle key("power", "Launch at login", "Ready whenever your Mac starts");
    struct Case {
        QWidget* widget;
        // Wraps the setter, since the table holds plain QWidget pointers.
        std::function<void(bool)> set;
        const char* label;
    };
    const Case cases[] = {
        {&row, [&](bool on) { row.setOn(on); }, "Wake only for keystrokes"},
        {&key, [&](bool on) { key.setOn(on); }, "Launch at login"},
    };
    for (const Case& c : cases) {
        QAccessibleInterface* iface = accessible(c.widget);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->text(QAccessible::Name), QString(c.label)) << "the title alone";
        EXPECT_EQ(iface->childCount(), 0);
        EXPECT_TRUE(iface->state().checkable);
        EXPECT_EQ(iface->text(QAccessible::Value), QString("Off"));
        EXPECT_FALSE(iface->state().checked);
        // The same interface is asked again after the change, so it must report the current value
        // and not one kept from its creation.
        c.set(true);
        EXPECT_EQ(iface->text(QAccessible::Value), QString("On"));
        EXPECT_TRUE(iface->state().checked);
        // Back to off: the toggle action below relies on the row being off when it expects a
        // request for on.
        c.set(false);
    }

    // The toggle action asks for the change the way a click does.
    QSignalSpy asked(&row, &SwitchRow::toggled);
    auto* actions = accessible(&row)->actionInterface();
    ASSERT_NE(actions, nullptr);
    EXPECT_TRUE(actions->actionNames().contains(QAccessibleActionInterface::toggleAction()));
    // Only asks, as a click does; the spy sees the requested value.
    actions->doAction(QAccessibleActionInterface::toggleAction());
    ASSERT_EQ(asked.count(), 1);
    EXPECT_TRUE(asked.at(0).at(0).toBool());
}

TEST(KeycapAccessibility, ActionKeyPressRunsTheActionUnlessDisabled)
{
    int runs = 0;
    QWidget container;
    // Here the key gets its parent in the constructor; the container owns it and is never shown.
    auto* key = new ActionKey(
        "questionmark.circle", "Support", [&] { ++runs; }, &container);
    QAccessibleInterface* iface = accessible(key);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->text(QAccessible::Name), QString("Support"));
    EXPECT_EQ(iface->role(), QAccessible::Button);
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(runs, 1);
    // Disabling the container must block the action on an interface obtained earlier, so the count
    // stays at 1.
    container.setEnabled(false);
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(runs, 1);
}

// --- Animations -------------------------------------------------------------------------

struct Fade {
    const char* name;
    std::function<KeycapButton*()> make;
    // Object name of the animation that must be running after the change.
    const char* animation;
    std::function<void(KeycapButton*)> before; // the look it fades from; none: at rest
    // Starts the fade under test.
    std::function<void(KeycapButton*)> change;
    // Expected length: in the table, 150 for hover and selection and 200 for a change of value.
    int durationMs;
};

void PrintTo(const Fade& fade, std::ostream* os)
{
    *os << fade.name;
}

// The downcasts are valid because make in the same row builds exactly that class. Only the unhover
// row needs a look to start from, as a key at rest has nothing to fade out.
const Fade kFades[] = {
    {"ActionKeyHover", actionKey, "hoverAnimation", {}, [](KeycapButton* k) { hover(k); }, 150},
    {"SwitchRowValue",
     [] { return switchRow(false); },
     "valueAnimation",
     {},
     [](KeycapButton* k) { static_cast<SwitchRow*>(k)->setOn(true); },
     200},
    {"SwitchRowHover",
     [] { return switchRow(false); },
     "hoverAnimation",
     {},
     [](KeycapButton* k) { hover(k); },
     150},
    {"TimeKeySelection",
     [] { return timeKey(false); },
     "selectionAnimation",
     {},
     [](KeycapButton* k) { static_cast<TimeKey*>(k)->setSelected(true); },
     150},
    {"TimeKeyUnhover", [] { return timeKey(false); }, "hoverAnimation",
     [](KeycapButton* k) { hover(k); }, [](KeycapButton* k) { unhover(k); }, 150},
    {"ToggleValueOff",
     [] { return toggle(true); },
     "valueAnimation",
     {},
     [](KeycapButton* k) { static_cast<KeycapToggle*>(k)->setOn(false); },
     200},
};

// The red of the border's leading pixel: a channel every change of look moves.
double borderLevel(const QImage& image, const QRect& key)
{
    // The same pixel that Shot::leading() samples.
    return image.pixelColor(key.left(), key.center().y()).red();
}

// The border of a fresh key brought to a look, once every fade has run.
double settledBorder(const std::function<KeycapButton*()>& make,
                     std::initializer_list<std::function<void(KeycapButton*)>> steps)
{
    // Uses a key and stage of its own, so measuring a reference leaves the key under test
    // untouched.
    KeycapButton* control = make();
    Stage stage(widthFor(control));
    stage.add(control);
    for (const auto& step : steps) {
        // A step may be empty, as before is in most rows of the table; calling an empty
        // std::function would throw.
        if (step)
            step(control);
        // Each step starts from a settled look. For the unhover row the key is first fully lit by
        // hover, then fully faded out.
        stage.finishAnimations();
    }
    return borderLevel(stage.picture(), stage.key());
}

// How far a picture's border is along the way from one settled look to another.
double progress(const QImage& image, const QRect& key, double from, double to)
{
    // 0 at the old look and 1 at the new one. From 60 to 110, a level of 95 gives 35 / 50 = 0.7; a
    // falling border works as well, since both signs flip. The two levels must differ.
    return (borderLevel(image, key) - from) / (to - from);
}

class KeycapFade : public ::testing::TestWithParam<Fade> {};

// Measures both end looks on separate keys first, then places the border of a third key between
// them at the start, the middle and the end of its fade.
TEST_P(KeycapFade, EasesOutToTheNewLook)
{
    const Fade& fade = GetParam();
    const double from = settledBorder(fade.make, {fade.before});
    const double to = settledBorder(fade.make, {fade.before, fade.change});
    // Besides ruling out a division by zero, this keeps the scale usable: over a span of 10, a
    // single colour level already amounts to 0.1.
    ASSERT_GT(std::abs(to - from), 8) << "the two looks differ";

    KeycapButton* control = fade.make();
    Stage stage(widthFor(control));
    stage.add(control);
    if (fade.before) {
        fade.before(control);
        stage.finishAnimations();
    }
    // Not followed by finishAnimations(), so the fade is still under way for the checks below.
    fade.change(control);

    QVariantAnimation* a = animation(control, fade.animation);
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->state(), QAbstractAnimation::Running);
    EXPECT_EQ(a->duration(), fade.durationMs);

    a->setCurrentTime(0);
    // Grabs directly, because picture() would run the fade to its end. Setting the time by hand
    // makes the three pictures independent of how fast the test runs.
    const QImage start = stage.grab().toImage();
    a->setCurrentTime(fade.durationMs / 2);
    const QImage half = stage.grab().toImage();
    a->setCurrentTime(fade.durationMs);
    const QImage end = stage.grab().toImage();

    const QRect key = stage.key();
    EXPECT_NEAR(progress(start, key, from, to), 0.0, 0.1);
    // Ease-out: more than half way at half the time, not yet there.
    const double mid = progress(half, key, from, to);
    // A linear fade would stand at 0.5 and fail here; a quadratic ease-out, for comparison, would
    // be at 1 - 0.5 * 0.5 = 0.75.
    EXPECT_GT(mid, 0.6);
    EXPECT_LT(mid, 0.95);
    EXPECT_NEAR(progress(end, key, from, to), 1.0, 0.1);
    EXPECT_EQ(a->state(), QAbstractAnimation::Stopped);
}

INSTANTIATE_TEST_SUITE_P(Changes, KeycapFade, ::testing::ValuesIn(kFades),
                         [](const auto& p) { return std::string(p.param.name); });

// Reverses a hover fade part of the way through and checks that the way back starts at the level
// reached.
TEST(KeycapFadeInterrupted, LeavingHalfWayFadesBackFromWhereItWas)
{
    const double idle = settledBorder(actionKey, {});
    const double lit = settledBorder(actionKey, {[](KeycapButton* k) { hover(k); }});
    Stage stage(160);
    auto* key = actionKey();
    stage.add(key);
    hover(key);
    QVariantAnimation* a = animation(key, "hoverAnimation");
    // A third of the time, 50 of 150 ms.
    a->setCurrentTime(a->duration() / 3);
    const double reached = progress(stage.grab().toImage(), stage.key(), idle, lit);
    // Both bounds make sure the key is truly between the looks; close to either end, a jump could
    // go unnoticed.
    ASSERT_GT(reached, 0.2);
    ASSERT_LT(reached, 0.9);

    unhover(key);
    ASSERT_EQ(a->state(), QAbstractAnimation::Running);
    // Time 0 of the fade back must show the level reached before, not the fully lit border.
    a->setCurrentTime(0);
    EXPECT_NEAR(progress(stage.grab().toImage(), stage.key(), idle, lit), reached, 0.05)
        << "no jump when the pointer leaves mid-fade";
    // The fade back still has to end at the idle look.
    a->setCurrentTime(a->duration());
    EXPECT_NEAR(progress(stage.grab().toImage(), stage.key(), idle, lit), 0.0, 0.1);
}

} // namespace
} // namespace vespera
