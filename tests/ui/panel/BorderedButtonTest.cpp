/*
 * Checks that keyboard focus is visible on a bordered button by painting it without and with focus
 * and comparing one pixel under the ring. The test runs once for each listed style. A second
 * button holds the focus during the first picture, and the window must be active before focus can
 * move between the two.
 */
#include "ui/panel/BorderedButton.h"

#include "common/PanelTestSupport.h"

#include <QApplication>
#include <QBoxLayout>
#include <QTest>
#include <gtest/gtest.h>

namespace vespera {
namespace {

// The name labels the test instance; the style is what varies.
struct RingCase {
    const char* name;
    BorderedButton::Style style;
};

class BorderedButtonFocus : public ::testing::TestWithParam<RingCase> {};

// Focus reached with the keyboard must show on every style of button, the tinted one too.
TEST_P(BorderedButtonFocus, ARingShowsWhereTheKeyboardIs)
{
    // Fixes the palette so that the contrast measured does not depend on the desktop's theme.
    test::ScopedAppPalette palette(test::lightPanelPalette());
    QWidget window;
    auto* layout = new QHBoxLayout(&window);
    auto* other = new BorderedButton(BorderedButton::Style::Bordered,
                                     BorderedButton::ControlSize::Small, &window);
    other->setText(QStringLiteral("Not Now"));
    auto* button =
        new BorderedButton(GetParam().style, BorderedButton::ControlSize::Small, &window);
    button->setText(QStringLiteral("Turn On"));
    button->setTint(PanelColor::Accent);
    layout->addWidget(other);
    layout->addWidget(button);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

    // Parks the focus elsewhere, so the first picture surely shows the button without it.
    other->setFocus(Qt::TabFocusReason);
    const QImage unfocused = test::paintedImage(*button);
    button->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(button->hasFocus());
    const QImage focused = test::paintedImage(*button);

    // Just inside the face's left edge, halfway down: where the ring lies over the face.
    const QPoint inside(1, button->height() / 2);
    const QColor before = unfocused.pixelColor(inside);
    const QColor after = focused.pixelColor(inside);
    // Sums the change over three channels, from 0 to 765, so a ring may differ in any of them.
    const int difference = std::abs(before.red() - after.red()) +
                           std::abs(before.green() - after.green()) +
                           std::abs(before.blue() - after.blue());
    EXPECT_GT(difference, 60) << "before " << before.name().toStdString() << ", after "
                              << after.name().toStdString();
}

// Names the instances after their cases, so a failure tells which style lost its ring.
INSTANTIATE_TEST_SUITE_P(Styles, BorderedButtonFocus,
                         ::testing::Values(RingCase{"Bordered", BorderedButton::Style::Bordered},
                                           RingCase{"Prominent", BorderedButton::Style::Prominent}),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace
} // namespace vespera
