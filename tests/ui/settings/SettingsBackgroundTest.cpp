#include "ui/settings/SettingsBackground.h"

#include "ui/kit/VespBrand.h"

#include <QImage>
#include <gtest/gtest.h>

namespace vespera {
namespace {

// The two glows sit at fixed points from the top-leading corner, whatever the size of the
// window, and fade out into the plain background.
TEST(SettingsBackground, GlowsStayAtTheTopLeadingCornerAndFadeIntoTheBackground)
{
    const QColor base = VespBrand::background();
    for (QSize size : {QSize(520, 560), QSize(900, 700)}) {
        SettingsBackground background;
        background.resize(size);
        const QImage image = background.grab().toImage();
        ASSERT_EQ(image.size(), size);

        // Purple glow centre: the purple lifts red and blue, blue the most.
        const QColor purple = image.pixelColor(90, 40);
        EXPECT_GT(purple.blue() - base.blue(), 25) << size.width();
        EXPECT_GT(purple.red() - base.red(), 10);
        EXPECT_GT(purple.blue() - base.blue(), purple.green() - base.green());

        // Cyan glow centre, on the top edge: green and blue lifted, red hardly at all.
        const QColor cyan = image.pixelColor(230, 0);
        EXPECT_GT(cyan.green() - base.green(), 10);
        EXPECT_GT(cyan.green() - base.green(), cyan.red() - base.red());

        // Far from both: the plain background.
        EXPECT_EQ(image.pixelColor(size.width() - 10, size.height() - 10), base);
        EXPECT_EQ(image.pixelColor(10, size.height() - 10), base);
    }
}

} // namespace
} // namespace vespera
