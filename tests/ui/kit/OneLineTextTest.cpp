/*
 * Checks how a line of text is fitted to a width and how it is painted with a gradient brush.
 * Fitting is tested on its returned scale and text alone, with widths taken as fractions of the
 * measured natural width. Painting is tested by finding the first and last inked columns of an
 * image and comparing their colours.
 */
#include "ui/kit/OneLineText.h"

#include "common/QtPrinters.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <gtest/gtest.h>

namespace vespera {
namespace {

TEST(OneLineText, ShrinksToEightyFivePercentBeforeItIsCut)
{
    const QFont font = OneLineText::systemFont(11, QFont::Medium);
    const QString text = QStringLiteral("Report a Bug");
    const qreal natural = OneLineText::naturalSize(text, font).width();
    // Stops the test if the text has almost no width, as every case is a fraction of it.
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
    // At 0.95 scaling alone is enough. At 0.84 the scale would have to drop below 0.85, so it
    // stays there and the text is cut to make up the rest.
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
    // The last argument is the smallest scale allowed; 1.0 rules out shrinking, so the missing
    // tenth of the width has to come from the text.
    const OneLineText::Fit fit = OneLineText::fit(text, font, natural * 0.9, 1.0);
    EXPECT_EQ(fit.scale, 1.0);
    EXPECT_NE(fit.text, text);
    EXPECT_EQ(OneLineText::fit(text, font, 0).text.size() <= 1, true) << "nothing but an ellipsis";
}

// A gradient across the text's box runs across the text as painted, shrunk or not: red
// at its leading end, blue at its trailing end.
TEST(OneLineText, GradientBrushIsInThePaintersCoordinates)
{
    const QFont font = OneLineText::systemFont(22, QFont::Bold);
    const QString text = QStringLiteral("Vespera");
    const qreal natural = OneLineText::naturalSize(text, font).width();
    // 1.5 leaves spare room in the box at full size, and 0.9 makes the text shrink.
    for (const qreal fraction : {1.5, 0.9}) {
        const QRectF box(60, 20, natural * fraction, 40);
        QImage image(260, 80, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            QPainter p(&image);
            // The gradient has to span the text and not the box. In a box 1.5 times as wide, a
            // gradient across the box would be only about 67 percent of the way to blue at the
            // text's end.
            const QRectF at = OneLineText::paintedRect(box, Qt::AlignLeft, text, font);
            QLinearGradient gradient(at.topLeft(), at.topRight());
            gradient.setColorAt(0, Qt::red);
            gradient.setColorAt(1, Qt::blue);
            OneLineText::paint(p, box, Qt::AlignLeft, text, font, gradient);
        }
        // The first and last columns with ink.
        int first = -1;
        int last = -1;
        for (int x = 0; x < image.width(); ++x) {
            for (int y = 0; y < image.height(); ++y) {
                // Faint antialiased edge pixels are passed over, and one strong pixel is enough to
                // count the column.
                if (qAlpha(image.pixel(x, y)) > 200) {
                    if (first < 0)
                        first = x;
                    last = x;
                    break;
                }
            }
        }
        ASSERT_GE(first, 0) << fraction;
        auto inkAt = [&](int x) {
            for (int y = 0; y < image.height(); ++y) {
                if (qAlpha(image.pixel(x, y)) > 200)
                    return image.pixelColor(x, y);
            }
            // Not reached for the two columns asked about, as both were found with the same
            // threshold.
            return QColor();
        };
        const QColor leading = inkAt(first);
        const QColor trailing = inkAt(last);
        // For a mix with a share t of blue this means 1 - t > 4t, so the first ink must lie within
        // the first fifth of the gradient; the next check asks the same of the other end.
        EXPECT_GT(leading.red(), 4 * leading.blue()) << fraction;
        EXPECT_GT(trailing.blue(), 4 * trailing.red()) << fraction;
    }
}

} // namespace
} // namespace vespera
