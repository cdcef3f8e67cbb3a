#include "ui/panel/MenuBarIcon.h"

#include "common/QtPrinters.h"
#include "ui/panel/MenuBarIconTone.h"

#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QPointF>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

using vespera::MenuBarIcon;
using vespera::MenuBarIconTone;

namespace {

// The icon is described with the origin at the lower left and y upwards; these helpers
// take such points and look them up in the image (y down, device pixels).
constexpr double kSide = 22.0;

QPointF fromLowerLeft(double x, double yUp)
{
    return {x, kSide - yUp};
}

int alphaAt(const QImage& img, QPointF logical)
{
    const double r = img.devicePixelRatio();
    return qAlpha(img.pixel(static_cast<int>(std::floor(logical.x() * r)),
                            static_cast<int>(std::floor(logical.y() * r))));
}

// Whether the device pixel (px, py) lies wholly at a distance in (inner, outer) from c.
bool pixelWithinRing(int px, int py, double ratio, QPointF c, double inner, double outer)
{
    double nearest = 1e9;
    double farthest = 0;
    for (int corner = 0; corner < 4; ++corner) {
        const double x = (px + (corner & 1)) / ratio - c.x();
        const double y = (py + (corner >> 1)) / ratio - c.y();
        farthest = std::max(farthest, std::hypot(x, y));
    }
    // The nearest point of a square to c.
    const double nx = std::clamp(c.x(), px / ratio, (px + 1) / ratio) - c.x();
    const double ny = std::clamp(c.y(), py / ratio, (py + 1) / ratio) - c.y();
    nearest = std::hypot(nx, ny);
    return nearest > inner && farthest < outer;
}

// Total coverage, in points, of the pixels of one device column between two heights.
double columnCoverage(const QImage& img, double x, double top, double bottom)
{
    const double r = img.devicePixelRatio();
    const int px = static_cast<int>(std::floor(x * r));
    double sum = 0;
    for (int py = static_cast<int>(top * r); py < static_cast<int>(bottom * r); ++py)
        sum += qAlpha(img.pixel(px, py)) / 255.0;
    return sum / r;
}

double rowCoverage(const QImage& img, double y, double left, double right)
{
    const double r = img.devicePixelRatio();
    const int py = static_cast<int>(std::floor(y * r));
    double sum = 0;
    for (int px = static_cast<int>(left * r); px < static_cast<int>(right * r); ++px)
        sum += qAlpha(img.pixel(px, py)) / 255.0;
    return sum / r;
}

struct IconCase {
    bool active;
    bool update;
    double ratio;
};

void PrintTo(const IconCase& c, std::ostream* os)
{
    *os << (c.active ? "active" : "inactive") << (c.update ? ", update" : "") << " at " << c.ratio
        << "x";
}

std::string caseName(const testing::TestParamInfo<IconCase>& info)
{
    const IconCase& c = info.param;
    return std::string(c.active ? "Active" : "Inactive") + (c.update ? "Update" : "NoUpdate") +
           "At" + std::to_string(static_cast<int>(c.ratio)) + "x";
}

class MenuBarIconPixels : public testing::TestWithParam<IconCase> {
protected:
    QImage image() const
    {
        return MenuBarIcon(GetParam().active, GetParam().update).image(GetParam().ratio);
    }
};

// Badge disc and dot, both centred on (18.5, 18.5) from the lower left.
const QPointF kBadgeCentre = fromLowerLeft(18.5, 18.5);
constexpr double kClearRadius = 4.6;
constexpr double kDotRadius = 3.0;

} // namespace

TEST_P(MenuBarIconPixels, IsAWhiteTemplateOfTheRightSize)
{
    // Unpremultiplied, so the colour of faint pixels can be read.
    const QImage img = image().convertToFormat(QImage::Format_ARGB32);
    const int side = static_cast<int>(kSide * GetParam().ratio);
    ASSERT_EQ(img.size(), QSize(side, side));
    EXPECT_DOUBLE_EQ(img.devicePixelRatio(), GetParam().ratio);
    for (int y = 0; y < img.height(); ++y) {
        for (int x = 0; x < img.width(); ++x) {
            const QRgb p = img.pixel(x, y);
            // Every pixel that shows anything is white.
            if (qAlpha(p) > 32) {
                ASSERT_GE(qRed(p), 250) << x << "," << y;
            }
            ASSERT_EQ(qRed(p), qGreen(p));
            ASSERT_EQ(qRed(p), qBlue(p));
        }
    }
}

TEST_P(MenuBarIconPixels, OutlineIsA1Point4StrokeAt85PercentWhite)
{
    const QImage img = image();
    // Across each straight edge, the coverage adds up to the line width times its alpha.
    const double expected = 1.4 * 0.85;
    EXPECT_NEAR(columnCoverage(img, 11.0, 0.0, 4.0), expected, 0.08) << "top edge";
    EXPECT_NEAR(columnCoverage(img, 11.0, 18.0, 22.0), expected, 0.08) << "bottom edge";
    EXPECT_NEAR(rowCoverage(img, 11.0, 0.0, 4.0), expected, 0.08) << "left edge";
    // Inside the outline, away from the moon, nothing is drawn.
    EXPECT_EQ(alphaAt(img, fromLowerLeft(17.0, 8.0)), 0);
    EXPECT_EQ(alphaAt(img, fromLowerLeft(10.0, 17.0)), 0);
}

TEST_P(MenuBarIconPixels, MoonIsFilledOnlyWhileActive)
{
    const QImage img = image();
    // Well inside the crescent's body, away from its outline.
    const int body = alphaAt(img, QPointF(8.5, 14.5));
    EXPECT_EQ(body, GetParam().active ? 255 : 0);
    // Its leftmost edge, on the rim of the moon's box, is drawn either way.
    EXPECT_GT(alphaAt(img, QPointF(5.5, 12.5)), 180);
}

TEST_P(MenuBarIconPixels, BadgeIsADotInATransparentRing)
{
    const QImage img = image();
    const double r = GetParam().ratio;
    int ringPixels = 0;
    int ringPixelsOnOutline = 0;
    for (int py = 0; py < img.height(); ++py) {
        for (int px = 0; px < img.width(); ++px) {
            if (GetParam().update && pixelWithinRing(px, py, r, kBadgeCentre, -1, kDotRadius)) {
                EXPECT_EQ(qAlpha(img.pixel(px, py)), 255) << "dot at " << px << "," << py;
            }
            if (pixelWithinRing(px, py, r, kBadgeCentre, kDotRadius, kClearRadius)) {
                ++ringPixels;
                const int alpha = qAlpha(img.pixel(px, py));
                // The straight parts of the outline's top edge (y 1.3 to 2.7, up to x 16.5)
                // and right edge (x 19.3 to 20.7, from y 5.5) run through the ring, so
                // without a badge some of it is drawn there.
                const bool onTop = py >= 1.3 * r && py + 1 <= 2.7 * r && px + 1 <= 16.5 * r;
                const bool onRight = px >= 19.3 * r && px + 1 <= 20.7 * r && py >= 5.5 * r;
                const bool onOutline = onTop || onRight;
                if (GetParam().update) {
                    EXPECT_EQ(alpha, 0) << "ring at " << px << "," << py;
                } else if (onOutline) {
                    ++ringPixelsOnOutline;
                    EXPECT_NEAR(alpha, 217, 3) << "outline at " << px << "," << py;
                }
            }
        }
    }
    EXPECT_GT(ringPixels, 0);
    if (r >= 2 && !GetParam().update) {
        EXPECT_GT(ringPixelsOnOutline, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(AllStates, MenuBarIconPixels,
                         testing::Values(IconCase{true, false, 1}, IconCase{true, true, 1},
                                         IconCase{false, false, 1}, IconCase{false, true, 1},
                                         IconCase{true, false, 2}, IconCase{true, true, 2},
                                         IconCase{false, false, 2}, IconCase{false, true, 2}),
                         caseName);

TEST(MenuBarIcon, AccessibilityLabelNamesAnAvailableUpdate)
{
    EXPECT_EQ(MenuBarIcon(true, false).accessibilityLabel(), QStringLiteral("Vespera"));
    EXPECT_EQ(MenuBarIcon(false, true).accessibilityLabel(),
              QStringLiteral("Vespera, update available"));
}

TEST(MenuBarIcon, IconIsDrawnAfreshAtEveryDevicePixelRatio)
{
    const MenuBarIcon drawing(false, true, MenuBarIconTone::glyph(MenuBarIconTone::Tone::Dark));
    const QIcon icon = drawing.icon();
    for (const qreal ratio : {1.0, 1.25, 1.5, 2.0}) {
        SCOPED_TRACE(ratio);
        const QPixmap pixmap = icon.pixmap(QSize(22, 22), ratio);
        const int pixels = static_cast<int>(std::lround(22 * ratio));
        EXPECT_EQ(pixmap.size(), QSize(pixels, pixels));
        EXPECT_DOUBLE_EQ(pixmap.devicePixelRatio(), ratio);
        // Sharp: the same pixels as the drawing made at that ratio, not a scaled copy.
        // (At 1.25 the 27.5 pixels round up, and the drawing fills the 28.)
        if (22 * ratio == pixels) {
            EXPECT_EQ(pixmap.toImage().convertToFormat(QImage::Format_ARGB32),
                      drawing.image(ratio).convertToFormat(QImage::Format_ARGB32));
        }
    }
}

namespace {

// Composites the icon over an opaque tray colour and measures the contrast of its
// strongest pixel (the outline and the moon) against the tray.
double strongestContrastOn(const QColor& tray, qreal ratio)
{
    const MenuBarIcon drawing(true, false,
                              MenuBarIconTone::glyph(MenuBarIconTone::forBackground(tray)));
    QImage canvas(drawing.image(ratio).size(), QImage::Format_ARGB32_Premultiplied);
    canvas.fill(tray);
    {
        QPainter p(&canvas);
        p.drawImage(0, 0, drawing.image(ratio));
    }
    double best = 1;
    for (int y = 0; y < canvas.height(); ++y)
        for (int x = 0; x < canvas.width(); ++x)
            best = std::max(best, MenuBarIconTone::contrast(canvas.pixelColor(x, y), tray));
    return best;
}

} // namespace

TEST(MenuBarIcon, StandsOutOnLightAndDarkTrays)
{
    struct Tray {
        const char* name;
        QColor color;
        MenuBarIconTone::Tone tone;
    };
    const Tray trays[] = {
        {"trayer's default", QColor(0xDC, 0xDA, 0xD5), MenuBarIconTone::Tone::Dark},
        {"white", QColor(Qt::white), MenuBarIconTone::Tone::Dark},
        {"dark grey", QColor(0x33, 0x33, 0x33), MenuBarIconTone::Tone::Light},
        {"black", QColor(Qt::black), MenuBarIconTone::Tone::Light},
        {"mid grey", QColor(0x80, 0x80, 0x80), MenuBarIconTone::Tone::Dark},
    };
    for (const Tray& tray : trays) {
        SCOPED_TRACE(tray.name);
        EXPECT_EQ(MenuBarIconTone::forBackground(tray.color), tray.tone);
        for (const qreal ratio : {1.0, 1.5, 2.0})
            EXPECT_GE(strongestContrastOn(tray.color, ratio), MenuBarIconTone::kMinimumContrast);
    }
    // The white-only icon of old on trayer's background: the fault this guards against.
    EXPECT_LT(MenuBarIconTone::contrast(QColor(0xF1, 0xF0, 0xEE), QColor(0xDC, 0xDA, 0xD5)), 1.5);
}

TEST(MenuBarIcon, ToneFollowsTheMostDirectKnowledgeOfTheTray)
{
    using Tone = MenuBarIconTone::Tone;
    using Scheme = MenuBarIconTone::ColorScheme;
    const QColor light(0xEF, 0xEF, 0xEF);
    const QColor dark(0x20, 0x20, 0x20);
    // The tray's own pixels beat the desktop's preference, which beats the palette.
    EXPECT_EQ(MenuBarIconTone::choose(dark, Scheme::PreferLight, light), Tone::Light);
    EXPECT_EQ(MenuBarIconTone::choose(std::nullopt, Scheme::PreferDark, light), Tone::Light);
    EXPECT_EQ(MenuBarIconTone::choose(std::nullopt, Scheme::PreferLight, dark), Tone::Dark);
    // No preference, or nothing from the portal: the palette decides.
    EXPECT_EQ(MenuBarIconTone::choose(std::nullopt, Scheme::NoPreference, dark), Tone::Light);
    EXPECT_EQ(MenuBarIconTone::choose(std::nullopt, std::nullopt, light), Tone::Dark);
    EXPECT_EQ(MenuBarIconTone::choose(QColor(), std::nullopt, light), Tone::Dark);
}

TEST(MenuBarIcon, OddRatiosStillGiveAnImage)
{
    EXPECT_EQ(MenuBarIcon(true, false).image(1.5).size(), QSize(33, 33));
    EXPECT_EQ(MenuBarIcon(true, false).image(0).size(), QSize(22, 22));
    EXPECT_EQ(MenuBarIcon(true, false).image(-3).size(), QSize(22, 22));
}
