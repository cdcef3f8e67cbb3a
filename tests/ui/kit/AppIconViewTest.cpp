#include "ui/kit/AppIconView.h"

#include "ui/kit/VespBrand.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

using vespera::AppIconView;

namespace {

struct MetricsCase {
    double size;
    double corner;
    double stroke;
    double moon;
    double offset;
};

void PrintTo(const MetricsCase& c, std::ostream* os)
{
    *os << "size " << c.size;
}

class AppIconMetrics : public testing::TestWithParam<MetricsCase> {};

} // namespace

TEST_P(AppIconMetrics, FollowTheSize)
{
    const MetricsCase& c = GetParam();
    const AppIconView::Metrics m = AppIconView::metrics(c.size);
    EXPECT_NEAR(m.corner, c.corner, 1e-9);
    EXPECT_NEAR(m.stroke, c.stroke, 1e-9);
    EXPECT_NEAR(m.moonSize, c.moon, 1e-9);
    EXPECT_NEAR(m.offset, c.offset, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(OnboardingAndHeader, AppIconMetrics,
                         testing::Values(MetricsCase{64, 11.52, 3.84, 26.88, 5.12},
                                         MetricsCase{52, 9.36, 3.12, 21.84, 4.16}),
                         [](const auto& param) {
                             return "Size" + std::to_string(std::lround(param.param.size));
                         });

TEST(AppIconView, DrawsPurpleToCyanOutlineWithTheMoonLowerLeft)
{
    constexpr int size = 64;
    constexpr int margin = 4;
    QImage img(size + 2 * margin, size + 2 * margin, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        AppIconView::paint(p, QPointF(margin, margin), size);
    }
    auto at = [&](double x, double y) {
        return QColor::fromRgba(img.pixel(int(x) + margin, int(y) + margin));
    };

    // Middle of the left and right edges of the outline: the gradient's two ends.
    const QColor left = at(0, size / 2);
    const QColor right = at(size - 1, size / 2);
    EXPECT_EQ(left.alpha(), 255);
    EXPECT_EQ(right.alpha(), 255);
    EXPECT_GT(left.red(), right.red()) << "purple (leading) has more red than cyan";
    EXPECT_LT(left.green(), right.green());

    // The moon sits in the lower-left corner: drawn 10 points in from the bottom-left
    // corner, and nothing in the matching spot of the upper-right.
    EXPECT_EQ(at(14, size - 14).alpha(), 255);
    EXPECT_EQ(at(size - 14, 14).alpha(), 0);
    EXPECT_EQ(at(size / 2.0 + 8, size / 2.0 - 8).alpha(), 0);
}

TEST(AppIconView, WidgetReservesRoomForStrokeAndGlow)
{
    AppIconView plain(64);
    EXPECT_EQ(plain.sizeHint(), QSize(68, 68)); // half of the 3.84 stroke each side, rounded up

    AppIconView glowing(52);
    glowing.setGlow(vespera::VespBrand::purple(), 14);
    EXPECT_GT(glowing.sizeHint().width(), 52 + 2 * 14);

    // A nonsensical size draws nothing and claims no room for the mark.
    AppIconView empty(-5);
    EXPECT_EQ(empty.iconSize(), 0);
}
