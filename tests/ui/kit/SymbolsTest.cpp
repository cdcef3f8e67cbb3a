/*
 * Checks that the symbols named by the program exist, stay inside their boxes and leave enough ink
 * to be seen, and that bad names or sizes draw nothing. Shapes are tested in two ways: as painter
 * paths, for their bounds, and as white drawings on a transparent image, for their coverage. Each
 * known symbol runs as a test of its own, so a failure names the symbol.
 */
#include "ui/kit/Symbols.h"

#include "common/QtPrinters.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using vespera::Symbols;

namespace {

// Every symbol the views name: the slider, the panel, the menu-bar icon, the settings
// window's panels and keys, and the onboarding pages.
const char* const kProgramSymbols[] = {
    "moon.fill",
    "moon",
    "moon.stars",
    "moon.stars.fill",
    "moon.zzz.fill",
    "eye",
    "power",
    "gearshape",
    "minus",
    "plus",
    "light.min",
    "light.max",
    "arrow.down.circle",
    "arrow.down.circle.fill",
    "arrow.triangle.2.circlepath",
    "sparkles",
    "ladybug",
    "doc.text.magnifyingglass",
    "checkmark",
    "questionmark.circle",
    "info.circle",
    "slider.horizontal.3",
};

// Adds up alpha as fractions of a pixel, so two half-covered pixels count as one full one. An
// untouched transparent image gives exactly 0, which the tests for unknown names rely on.
double coverage(const QImage& img)
{
    double sum = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            sum += qAlpha(img.pixel(x, y)) / 255.0;
    return sum;
}

// Paints the symbol in white on a transparent 48 by 48 image, so alpha alone shows where it lies;
// a 32-point box placed at (8, 8) leaves a margin of 8 all round.
QImage drawn(const QString& name, const QRectF& box,
             Symbols::Weight weight = Symbols::Weight::Regular)
{
    QImage img(48, 48, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    Symbols::paint(p, name, box, Qt::white, weight);
    return img;
}

class ProgramSymbol : public testing::TestWithParam<const char*> {};

} // namespace

TEST_P(ProgramSymbol, IsKnownAndDrawsInsideItsBox)
{
    const QString name = QString::fromLatin1(GetParam());
    EXPECT_TRUE(Symbols::contains(name));
    const QRectF box(8, 8, 32, 32);
    const QPainterPath path = Symbols::path(name, box);
    ASSERT_FALSE(path.isEmpty());
    const QRectF bounds = path.boundingRect();
    // Half a point of overshoot is allowed on each side.
    EXPECT_TRUE(box.adjusted(-0.5, -0.5, 0.5, 0.5).contains(bounds))
        << bounds.x() << "," << bounds.y() << " " << bounds.width() << "x" << bounds.height();
    // Big enough to read: at least a third of the box along its longer side.
    EXPECT_GT(std::max(bounds.width(), bounds.height()), box.width() / 3);
    const QImage img = drawn(name, box);
    // Eight full pixels are under one percent of the 32 by 32 box, a low bar that thin symbols
    // such as a minus sign can also pass.
    EXPECT_GT(coverage(img), 8.0);
    // A heavier weight covers more.
    EXPECT_GT(coverage(drawn(name, box, Symbols::Weight::Semibold)), coverage(img));
}

INSTANTIATE_TEST_SUITE_P(All, ProgramSymbol, testing::ValuesIn(kProgramSymbols),
                         [](const testing::TestParamInfo<const char*>& symbol) {
                             std::string n = symbol.param;
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, so "moon.zzz.fill" becomes "moon_zzz_fill".
                             std::replace(n.begin(), n.end(), '.', '_');
                             return n;
                         });

TEST(Symbols, UnknownNamesDrawNothing)
{
    // Names must match exactly: a missing letter, a capital or a trailing space makes a name
    // unknown, and so does an empty string.
    for (const char* name : {"", "moon.fil", "Moon.fill", "no.such.symbol", "moon.fill "}) {
        const QString n = QString::fromLatin1(name);
        EXPECT_FALSE(Symbols::contains(n)) << name;
        EXPECT_TRUE(Symbols::path(n, QRectF(0, 0, 20, 20)).isEmpty()) << name;
        EXPECT_TRUE(Symbols::size(n, 15).isEmpty()) << name;
        EXPECT_EQ(coverage(drawn(n, QRectF(8, 8, 32, 32))), 0.0) << name;
        QImage img(48, 48, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        // The overload with a centre and a point size has to ignore unknown names too, not just
        // the one with a box.
        Symbols::paint(p, n, QPointF(24, 24), 15, Qt::white);
        p.end();
        EXPECT_EQ(coverage(img), 0.0) << name;
    }
}

TEST(Symbols, EmptyBoxesAndSizesDrawNothing)
{
    // One side of zero is enough to make the box empty, even though the other is 10.
    EXPECT_TRUE(Symbols::path(QStringLiteral("gearshape"), QRectF(0, 0, 0, 10)).isEmpty());
    EXPECT_TRUE(Symbols::size(QStringLiteral("gearshape"), 0).isEmpty());
    EXPECT_TRUE(Symbols::path(QStringLiteral("gearshape"), QPointF(5, 5), -3).isEmpty());
}

TEST(Symbols, PointSizeSetsTheSymbolsBoxAroundItsCentre)
{
    const QSizeF at15 = Symbols::size(QStringLiteral("power"), 15);
    const QSizeF at30 = Symbols::size(QStringLiteral("power"), 30);
    EXPECT_GE(at15.height(), 15);
    // The size grows in proportion to the point size, so doubling 15 to 30 doubles the width.
    EXPECT_NEAR(at30.width(), 2 * at15.width(), 1e-9);
    const QRectF bounds =
        Symbols::path(QStringLiteral("moon.fill"), QPointF(50, 40), 20).boundingRect();
    // The ink need not sit exactly in the middle of the symbol's box, so its centre may be up to a
    // point off.
    EXPECT_NEAR(bounds.center().x(), 50, 1.0);
    EXPECT_NEAR(bounds.center().y(), 40, 1.0);
}

TEST(Symbols, FilledAndHollowMoonDifferInside)
{
    const QRectF box(8, 8, 32, 32);
    // Both moons use the same box, so one pixel position means the same spot in each.
    const QImage filled = drawn(QStringLiteral("moon.fill"), box);
    const QImage hollow = drawn(QStringLiteral("moon"), box);
    // The crescent is thickest towards the lower left of its box.
    const QPoint body(8 + 11, 8 + 22);
    EXPECT_EQ(qAlpha(filled.pixel(body)), 255);
    EXPECT_EQ(qAlpha(hollow.pixel(body)), 0);
    // The bite at the upper right is empty in both.
    const QPoint bite(8 + 26, 8 + 7);
    EXPECT_EQ(qAlpha(filled.pixel(bite)), 0);
    EXPECT_EQ(qAlpha(hollow.pixel(bite)), 0);
}

TEST(Symbols, TheIconFontIsBuiltIntoTheProgram)
{
    // Glyph symbols must not depend on a font package being installed where the program runs.
    QFile font(QStringLiteral(":/vespera/fonts/MaterialIcons-Regular.ttf"));
    // A path starting with ":/" is looked up in the resources compiled into the program, so a font
    // installed on the system cannot make this pass.
    ASSERT_TRUE(font.open(QIODevice::ReadOnly));
    EXPECT_GT(font.size(), 1000);
    EXPECT_FALSE(
        vespera::Symbols::path(QStringLiteral("gearshape"), QRectF(0, 0, 20, 20)).isEmpty());
}
