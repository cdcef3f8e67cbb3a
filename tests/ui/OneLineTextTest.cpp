/*
 * Checks how OneLineText fits one line of text into a width: the text is scaled down first, and
 * cut with an ellipsis once the smallest scale is not enough. Widths are given as fractions of the
 * text's measured natural width, so the expected results do not depend on the font in use.
 */
#include "ui/OneLineText.h"

#include <QFontMetricsF>
#include <gtest/gtest.h>

namespace vespera {
namespace {

TEST(OneLineText, ShrinksToEightyFivePercentBeforeItIsCut)
{
    const QFont font = OneLineText::systemFont(11, QFont::Medium);
    const QString text = QStringLiteral("Report a Bug");
    const qreal natural = OneLineText::naturalSize(text, font).width();
    // Each width below is a fraction of this one, so the test stops if the text measured next to
    // nothing.
    ASSERT_GT(natural, 20);

    struct Case {
        qreal widthFraction; // of the natural width
        qreal scale;
        bool cut;
    };
    const Case cases[] = {
        {2.0, 1.0, false},   {1.0, 1.0, false},  {0.95, 0.95, false},
        {0.85, 0.85, false}, {0.84, 0.85, true}, {0.5, 0.85, true},
    };
    for (const Case& c : cases) {
        const qreal width = natural * c.widthFraction;
        const OneLineText::Fit fit = OneLineText::fit(text, font, width);
        EXPECT_NEAR(fit.scale, c.scale, 1e-9) << c.widthFraction;
        EXPECT_EQ(fit.text != text, c.cut) << c.widthFraction;
        if (c.cut) {
            EXPECT_TRUE(fit.text.endsWith(QChar(0x2026))) << fit.text.toStdString();
        }
        // Whatever happens, the drawn line fits its width.
        EXPECT_LE(OneLineText::naturalSize(fit.text, font).width() * fit.scale, width + 1e-6);
    }
}

TEST(OneLineText, WithoutShrinkingIsCutAtFullSize)
{
    const QFont font = OneLineText::systemFont(13, QFont::DemiBold);
    const QString text = QStringLiteral("Ignore external keyboards");
    const qreal natural = OneLineText::naturalSize(text, font).width();
    // With 1.0 as the smallest scale, 0.9 of the width can only be met by cutting.
    const OneLineText::Fit fit = OneLineText::fit(text, font, natural * 0.9, 1.0);
    EXPECT_EQ(fit.scale, 1.0);
    EXPECT_NE(fit.text, text);
    EXPECT_EQ(OneLineText::fit(text, font, 0).text.size() <= 1, true) << "nothing but an ellipsis";
}

} // namespace
} // namespace vespera
