/*
 * Exercises the brightness slider view with a real controller on top of a simulated Mac. Clicks,
 * keys and drags go in through the widgets, and the results are read from the controller's level,
 * the stored setting, the brightness commands sent and what the view shows. Levels run from 0,
 * off, through 1 to 10, below the system minimum, to 11, the minimum itself, and on to 26, full
 * brightness. Changes made directly on the controller must reach the view too, except under a held
 * thumb.
 */
#include "ui/panel/BrightnessSliderView.h"

#include "app/LevelText.h"
#include "common/PanelTestSupport.h"
#include "common/QtPrinters.h"
#include "common/SimMacParts.h"
#include "engine/KeyboardBrightnessController.h"
#include "platform/DefaultsKeys.h"
#include "platform/sim/SimulatedMac.h"
#include "ui/kit/Appearance.h"
#include "ui/kit/VespBrand.h"
#include "ui/panel/BorderedButton.h"
#include "ui/panel/LevelSlider.h"
#include "ui/panel/PanelSymbol.h"
#include "ui/panel/PanelText.h"
#include "ui/panel/SystemMinimumMarker.h"

#include <QAccessible>
#include <QImage>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace vespera {
namespace {

// The marker's place along the track: halfway between level 10, the last one below the minimum,
// and level 11, out of 26.
constexpr double kPanelFraction = 10.5 / 26.0;
constexpr int kViewWidth = 248;

class BrightnessSliderViewTest : public ::testing::Test {
protected:
    // Kept apart from SetUp so that a test can change naming and build again. The view refers to
    // the controller, so an existing view has to be reset before this replaces the controller.
    void build()
    {
        controller =
            std::make_unique<KeyboardBrightnessController>(parts.platform(), parts.technique());
        view = std::make_unique<BrightnessSliderView>(*controller, kPanelFraction, naming);
        view->resize(kViewWidth, view->sizeHint().height());
        view->show();
        // Records the level at each change notification, which lets the drag tests check the order
        // of levels and not just the final one.
        QObject::connect(controller.get(), &KeyboardBrightnessController::currentLevelChanged,
                         [this] { levelsApplied.push_back(controller->currentLevel()); });
    }

    void SetUp() override { build(); }

    // Finds a child by its object name. A missing one throws with that name, which fails the test
    // with a readable message instead of dereferencing null.
    template <typename T> T& child(const char* name)
    {
        T* found = view->findChild<T*>(QString::fromLatin1(name));
        if (!found)
            throw std::runtime_error(name);
        return *found;
    }
    PanelText& text(const char* name) { return child<PanelText>(name); }
    LevelSlider& slider() { return child<LevelSlider>("slider"); }
    BorderedButton& button(const char* name) { return child<BorderedButton>(name); }

    // The point on the slider where a level sits.
    QPoint sliderPoint(int level)
    {
        // Rounded to the nearest pixel, because the thumb's centre for a level usually falls
        // between two.
        return {static_cast<int>(std::lround(slider().thumbCenterX(level))), slider().height() / 2};
    }

    static QString accessibleName(QWidget& widget)
    {
        // Asks through Qt's accessibility interface, as a screen reader would; a widget without an
        // interface yields an empty string.
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&widget);
        return iface ? iface->text(QAccessible::Name) : QString();
    }

    // The order of these members matters: each is built from those above it, and destruction runs
    // backwards, so the view goes before the controller it refers to.
    sim::SimulatedMac mac;
    SimMacParts parts{mac};
    SystemNaming naming = SystemNaming::mac();
    std::unique_ptr<KeyboardBrightnessController> controller;
    std::unique_ptr<BrightnessSliderView> view;
    std::vector<int> levelsApplied;
};

// What the view should show at one level. The zone colour is shared by the title symbol, the
// slider and, above level 0, the power button.
struct LevelCase {
    int level;
    const char* levelText;
    const char* zoneText;
    const char* title;
    const char* symbol;
    PanelColor zone;
    bool markerHighlighted;
};

// Both ends of each zone, where an off-by-one would show: 0, then 1 and 10, then 11 alone, then 12
// and 26.
const LevelCase kLevelCases[] = {
    {0, "Off", "Backlight off", "Keyboard Brightness", "moon.stars", PanelColor::Accent, false},
    {1, "Sub-min 1", "Below the macOS minimum", "Night Vision Mode", "eye", PanelColor::NightVision,
     false},
    {10, "Sub-min 10", "Below the macOS minimum", "Night Vision Mode", "eye",
     PanelColor::NightVision, false},
    {11, "1%", "The macOS minimum", "Keyboard Brightness", "moon.stars", PanelColor::Accent, true},
    {12, "13%", "Standard macOS range", "Keyboard Brightness", "moon.stars", PanelColor::Accent,
     false},
    {26, "100%", "Standard macOS range", "Keyboard Brightness", "moon.stars", PanelColor::Accent,
     false},
};

TEST_F(BrightnessSliderViewTest, ShowsTextsSymbolAndColoursOfEachZone)
{
    for (const LevelCase& c : kLevelCases) {
        SCOPED_TRACE(c.level);
        controller->setLevel(c.level);
        EXPECT_EQ(text("levelText").text(), QString::fromUtf8(c.levelText));
        EXPECT_EQ(text("zoneText").text(), QString::fromUtf8(c.zoneText));
        EXPECT_EQ(text("title").text(), QString::fromUtf8(c.title));
        EXPECT_EQ(child<PanelSymbol>("titleSymbol").name(), QString::fromUtf8(c.symbol));
        EXPECT_EQ(child<PanelSymbol>("titleSymbol").color(), c.zone);
        EXPECT_EQ(slider().tint(), c.zone);
        // The marker lights up at level 11 only; on either side, at 10 and 12, it stays secondary.
        EXPECT_EQ(child<SystemMinimumMarker>("marker").color(),
                  c.markerHighlighted ? PanelColor::Accent : PanelColor::Secondary);
        // The power symbol takes the zone colour only while the backlight is driven.
        EXPECT_EQ(button("power").contentColor(), c.level > 0 ? c.zone : PanelColor::Secondary);
        EXPECT_EQ(accessibleName(button("power")), c.level > 0 ? "Turn off" : "Turn on");
        EXPECT_EQ(slider().value(), c.level);
    }
}

TEST_F(BrightnessSliderViewTest, ASystemWithoutANameGetsTheGenericTexts)
{
    EXPECT_EQ(child<SystemMinimumMarker>("marker").label(), QStringLiteral("macOS min"));
    naming = SystemNaming::generic();
    // The view must go first, since build() replaces the controller it still refers to.
    view.reset();
    build();
    EXPECT_EQ(child<SystemMinimumMarker>("marker").label(), QStringLiteral("System min"));
    // One level from each zone that mentions the system or its range.
    const struct {
        int level;
        const char* zone;
    } cases[] = {
        {5, "Below the system minimum"}, {11, "The system minimum"}, {20, "Standard range"}};
    for (const auto& c : cases) {
        controller->setLevel(c.level);
        EXPECT_EQ(text("zoneText").text(), QString::fromUtf8(c.zone)) << c.level;
    }
}

TEST(LevelTexts, StandardLevelsShowRoundedPercentages)
{
    // From level 12 on, the text is (level - 10) / 16 as a percentage with halves rounded up:
    // level 12 is 12.5 and shows 13, level 15 is 31.25 and shows 31. Level 11 is the exception,
    // showing 1 rather than 6.
    const int expected[] = {1, 13, 19, 25, 31, 38, 44, 50, 56, 63, 69, 75, 81, 88, 94, 100};
    for (int level = 11; level <= 26; ++level)
        EXPECT_EQ(LevelText::level(level), QStringLiteral("%1%").arg(expected[level - 11]))
            << level;
}

TEST(PanelColors, ZoneColoursResolveToTheBrandColourOfTheAppearance)
{
    const QPalette light = test::lightPanelPalette();
    const QPalette dark = test::darkPanelPalette();
    EXPECT_EQ(resolve(PanelColor::Accent, light), VespBrand::kAccent.resolve(Appearance::Light));
    EXPECT_EQ(resolve(PanelColor::Accent, dark), VespBrand::kAccent.resolve(Appearance::Dark));
    EXPECT_EQ(resolve(PanelColor::NightVision, light),
              VespBrand::kNightVision.resolve(Appearance::Light));
    EXPECT_EQ(resolve(PanelColor::NightVision, dark),
              VespBrand::kNightVision.resolve(Appearance::Dark));
}

// The marker is painted over the slider at x = (W - 21) * fraction + 10.5, y = H / 2 + 10,
// in the colour of the appearance in force when it is drawn.
TEST_F(BrightnessSliderViewTest, MarkerIsPaintedUnderTheTrackInTheCurrentAppearance)
{
    controller->setLevel(11);
    const LevelSlider& s = slider();
    // Taking the floor picks the pixel that contains the point. For a slider 248 wide, 227 * 10.5
    // / 26 + 10.5 is about 102.2, so column 102 is sampled.
    const QPoint inSlider(static_cast<int>(std::floor((s.width() - 21) * kPanelFraction + 10.5)),
                          static_cast<int>(std::floor(s.height() * 0.5 + 10)));
    // The picture is taken of the whole view, so the point has to be in the view's coordinates.
    const QPoint inView = s.mapTo(view.get(), inSlider);

    struct Look {
        QPalette palette;
        quint32 accent;
    };
    // The accent colours are written out here, so a change to the brand constants would show up as
    // a failure.
    for (const Look& look :
         {Look{test::lightPanelPalette(), 0x5B3FE0}, Look{test::darkPanelPalette(), 0xA78BFA}}) {
        test::ScopedAppPalette palette(look.palette);
        // Animations are finished after the palette is set and before the picture is taken; a
        // colour still in transition would match neither appearance.
        test::finishAnimations(*view);
        const QImage image = test::paintedImage(*view);
        EXPECT_EQ(image.pixelColor(inView).rgb(), VespBrand::fromRgb(look.accent).rgb());
    }

    // Away from level 11 the marker is the dimmed label colour, not the accent.
    controller->setLevel(12);
    test::finishAnimations(*view);
    test::ScopedAppPalette palette(test::lightPanelPalette());
    const QColor dimmed = test::paintedImage(*view).pixelColor(inView);
    EXPECT_NE(dimmed.rgb(), VespBrand::fromRgb(0x5B3FE0).rgb());

    // It lies over the slider but lets the pointer through to it.
    EXPECT_EQ(view->childAt(inView), &s);
}

struct ButtonCase {
    const char* button;
    int from;
    int expected;
};

TEST_F(BrightnessSliderViewTest, ButtonsStepToggleAndClamp)
{
    // Covers both limits, where the level must stay put, a step to 11 from either side, and power
    // switching off from a level below the minimum.
    const ButtonCase cases[] = {
        {"dimmer", 0, 0},     {"brighter", 26, 26}, {"dimmer", 12, 11},
        {"brighter", 10, 11}, {"power", 7, 0},
    };
    for (const ButtonCase& c : cases) {
        SCOPED_TRACE(std::string(c.button) + " from " + std::to_string(c.from));
        controller->setLevel(c.from);
        // setLevel has stored the starting level, so the key is cleared first. A 26 read after
        // Brighter at 26 can then only have been written by the click.
        mac.defaults().remove(keys::kLevel);
        QTest::mouseClick(&button(c.button), Qt::LeftButton);
        EXPECT_EQ(controller->currentLevel(), c.expected);
        // The click reached setLevel even where the level could not move.
        EXPECT_EQ(mac.defaults().integerValue(keys::kLevel), c.expected);
    }
    // Brighter at the top applies full brightness again.
    controller->setLevel(26);
    // Drops the commands from setLevel, leaving only what the click sends.
    mac.clearMessages();
    QTest::mouseClick(&button("brighter"), Qt::LeftButton);
    ASSERT_FALSE(mac.brightnessCommands().empty());
    // The first argument is the brightness; level 26 is 16/16, or 1.0.
    EXPECT_EQ(mac.brightnessCommands().back().arguments.value(0).toFloat(), 1.0f);
}

TEST_F(BrightnessSliderViewTest, PowerTurnsOnAtTheLastActiveLevel)
{
    // Right after launch the last active level is 1.
    QTest::mouseClick(&button("power"), Qt::LeftButton);
    EXPECT_EQ(controller->currentLevel(), 1);

    controller->setLevel(15);
    QTest::mouseClick(&button("power"), Qt::LeftButton);
    EXPECT_EQ(controller->currentLevel(), 0);
    // Switching off must not replace the remembered level with 0, or this click would have nothing
    // to return to.
    QTest::mouseClick(&button("power"), Qt::LeftButton);
    EXPECT_EQ(controller->currentLevel(), 15);
}

TEST_F(BrightnessSliderViewTest, ArrowKeysStepOnceEvenWithTheSliderFocused)
{
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get()));
    controller->setLevel(12);

    QTest::keyClick(view.get(), Qt::Key_Up);
    EXPECT_EQ(controller->currentLevel(), 13);
    QTest::keyClick(view.get(), Qt::Key_Down);
    EXPECT_EQ(controller->currentLevel(), 12);

    // A focused slider handles arrow keys itself, and the view handles them as well. Going from 12
    // to 13, not 14, shows that one press is acted on once.
    slider().setFocus();
    QTest::keyClick(&slider(), Qt::Key_Up);
    EXPECT_EQ(controller->currentLevel(), 13);
    QTest::keyClick(&slider(), Qt::Key_Down);
    EXPECT_EQ(controller->currentLevel(), 12);
}

TEST_F(BrightnessSliderViewTest, AccessibilityNames)
{
    EXPECT_EQ(accessibleName(slider()), "Keyboard brightness");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&slider())->role(), QAccessible::Slider);
    EXPECT_EQ(accessibleName(button("dimmer")), "Dimmer");
    EXPECT_EQ(accessibleName(button("brighter")), "Brighter");
    // The fixture starts at level 0, so the power button offers to turn on.
    EXPECT_EQ(accessibleName(button("power")), "Turn on");
}

// Sweeps the pointer across the track one pixel at a time with the button held.
void drag(LevelSlider& slider, QPoint from, QPoint to)
{
    QTest::mousePress(&slider, Qt::LeftButton, {}, from);
    const int step = to.x() > from.x() ? 1 : -1;
    // The end condition lies one step past the target, so the target pixel itself is visited. With
    // equal ends there is exactly one move.
    for (int x = from.x(); x != to.x() + step; x += step)
        QTest::mouseMove(&slider, QPoint(x, from.y()));
    QTest::mouseRelease(&slider, Qt::LeftButton, {}, to);
}

TEST_F(BrightnessSliderViewTest, DragAppliesEveryLevelItPassesOnce)
{
    // A level spans several pixels, so many moves fall on the same one and must not apply it
    // again. The press lands on level 0, already current, and records nothing.
    drag(slider(), sliderPoint(0), sliderPoint(12));
    std::vector<int> upward;
    for (int level = 1; level <= 12; ++level)
        upward.push_back(level);
    EXPECT_EQ(levelsApplied, upward);
    EXPECT_EQ(mac.defaults().integerValue(keys::kLevel), 12);
    EXPECT_FALSE(view->isDragging());

    levelsApplied.clear();
    drag(slider(), sliderPoint(12), sliderPoint(9));
    EXPECT_EQ(levelsApplied, (std::vector<int>{11, 10, 9}));
    EXPECT_EQ(slider().value(), 9);
}

TEST_F(BrightnessSliderViewTest, DragThroughTheStandardRangeSendsOneCommandPerStep)
{
    controller->setLevel(11);
    // Forgets the command that set level 11, so the list starts with the drag's first step.
    mac.clearMessages();
    drag(slider(), sliderPoint(11), sliderPoint(20));
    std::vector<float> sent;
    for (const sim::SentMessage& message : mac.brightnessCommands())
        sent.push_back(message.arguments.value(0).toFloat());
    std::vector<float> expected;
    // Level 12 sends 2/16 = 0.125 and level 20 sends 10/16 = 0.625. Sixteenths are exact in
    // binary, so the floats can be compared for equality.
    for (int level = 12; level <= 20; ++level)
        expected.push_back(static_cast<float>(level - 10) / 16.0f);
    EXPECT_EQ(sent, expected);
}

TEST_F(BrightnessSliderViewTest, SliderFollowsLevelChangesMadeElsewhereExceptDuringADrag)
{
    mac.clearMessages();
    controller->setLevel(20);
    EXPECT_EQ(slider().value(), 20);
    EXPECT_EQ(view->sliderValue(), 20);
    // Following the level did not set it a second time.
    EXPECT_EQ(mac.brightnessCommands().size(), 1u);

    // Pressing where the thumb already stands starts a drag without changing the level.
    QTest::mousePress(&slider(), Qt::LeftButton, {}, sliderPoint(20));
    EXPECT_TRUE(view->isDragging());
    controller->setLevel(5);
    EXPECT_EQ(slider().value(), 20);
    // The slider still shows 20 at the release, but the thumb never moved, so the 20 must not be
    // written over the 5 set meanwhile.
    QTest::mouseRelease(&slider(), Qt::LeftButton, {}, sliderPoint(20));
    EXPECT_EQ(controller->currentLevel(), 5);
}

TEST_F(BrightnessSliderViewTest, ClickOnTheTrackJumpsThere)
{
    QTest::mouseClick(&slider(), Qt::LeftButton, {}, sliderPoint(18));
    // The level goes straight to 18, with none of those in between applied.
    EXPECT_EQ(levelsApplied, (std::vector<int>{18}));
}

TEST(BrightnessSliderViewUnavailable, SliderMovesButTheTextsStayOff)
{
    sim::SimulatedMac mac;
    // Set before the parts and the controller are built, so they meet a system without the
    // framework from the start.
    mac.faults().frameworkMissing = true;
    SimMacParts parts{mac};
    KeyboardBrightnessController controller(parts.platform(), parts.technique());
    BrightnessSliderView view(controller, kPanelFraction, SystemNaming::mac());
    view.resize(kViewWidth, view.sizeHint().height());
    view.show();

    auto* slider = view.findChild<LevelSlider*>(QStringLiteral("slider"));
    ASSERT_NE(slider, nullptr);
    const QPoint from(static_cast<int>(slider->thumbCenterX(0)), slider->height() / 2);
    const QPoint to(static_cast<int>(std::lround(slider->thumbCenterX(5))), from.y());
    drag(*slider, from, to);

    EXPECT_EQ(slider->value(), 5);
    EXPECT_EQ(view.sliderValue(), 5);
    // The slider keeps the position it was dragged to, while the controller stays at 0 and stores
    // nothing; the texts follow the controller, not the slider.
    EXPECT_EQ(controller.currentLevel(), 0);
    EXPECT_EQ(view.findChild<PanelText*>(QStringLiteral("levelText"))->text(), "Off");
    EXPECT_EQ(view.findChild<PanelText*>(QStringLiteral("zoneText"))->text(), "Backlight off");
    EXPECT_FALSE(mac.defaults().contains(keys::kLevel));
}

TEST(BrightnessSliderViewWithoutFades, SubMinimumLevelsSayWhyTheyShowTheSystemMinimum)
{
    sim::SimulatedMac mac;
    // Only the message that sets brightness with a fade is missing, so the controller still works
    // but levels below the minimum are limited.
    mac.faults().missingMessages = {QStringLiteral("setBrightness:fadeSpeed:commit:forKeyboard:")};
    SimMacParts parts{mac};
    KeyboardBrightnessController controller(parts.platform(), parts.technique());
    BrightnessSliderView view(controller, kPanelFraction, SystemNaming::mac());
    view.resize(kViewWidth, view.sizeHint().height());
    view.show();
    auto* zone = view.findChild<PanelText*>(QStringLiteral("zoneText"));
    ASSERT_NE(zone, nullptr);

    controller.setLevel(4);
    // The zone line shows the controller's own explanation in place of the usual zone text.
    EXPECT_EQ(zone->text(), controller.levelLimitation(4));
    EXPECT_FALSE(zone->text().isEmpty());
    EXPECT_LE(zone->sizeHint().width(), kViewWidth); // fits the panel on one line
    // From the minimum upwards, and when off, there is no limitation to explain and the usual
    // texts return.
    controller.setLevel(11);
    EXPECT_EQ(zone->text(), "The macOS minimum");
    controller.setLevel(0);
    EXPECT_EQ(zone->text(), "Backlight off");
}

// The panel can go away under a held thumb (Escape, the desktop closing the popup): the release
// then never reaches the slider, and the drag must not outlive the panel.
TEST_F(BrightnessSliderViewTest, PanelClosedDuringADragEndsTheDrag)
{
    // The press lands on level 6 and applies it, which is where the 7 below comes from.
    QTest::mousePress(&slider(), Qt::LeftButton, {}, sliderPoint(6));
    ASSERT_TRUE(view->isDragging());
    view->hide();
    EXPECT_FALSE(view->isDragging());
    // The view's dragging state and the slider's own pressed state must both be cleared; either
    // one left behind would act as a drag nobody is making.
    EXPECT_FALSE(slider().isSliderDown());

    view->show();
    QTest::mouseClick(&button("brighter"), Qt::LeftButton);
    EXPECT_EQ(controller->currentLevel(), 7);
    // The slider ignores outside changes during a drag, so its following to 7 proves that the drag
    // is really over.
    EXPECT_EQ(slider().value(), 7);
}

} // namespace
} // namespace vespera
