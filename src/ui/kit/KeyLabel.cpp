/*
 * Paints a key's title and detail line, with colours blended from their idle to their lit state.
 * The title's glow goes down first, so the sharp text lies on top.
 */
#include "KeyLabel.h"

#include "EasedValue.h"
#include "GlowEffect.h"
#include "VespBrand.h"

#include <QPainter>

namespace vespera {

void KeyLabel::paintTitle(QPainter& painter, const QRectF& box, Qt::Alignment alignment,
                          const QString& title, const QFont& font, qreal lit, qreal brightness,
                          qreal minimumScale)
{
    if (lit > 0) {
        QColor glow = VespBrand::lightPurple();
        // Half lit gives 0.45 * 0.5 = 0.225.
        glow.setAlphaF(static_cast<float>(kTitleGlowOpacity * lit));
        GlowEffect::paintGlow(
            painter, OneLineText::paintedRect(box, alignment, title, font, minimumScale), glow,
            kTitleGlowRadius, [&](QPainter& p) {
                // Black is arbitrary: paintGlow() keeps only the text's coverage and recolours it.
                // Box, font and minimum scale must match the final text below, or the glow would
                // not line up with it.
                OneLineText::paint(p, box, alignment, title, font, Qt::black, minimumScale);
            });
    }
    OneLineText::paint(painter, box, alignment, title, font,
                       EasedValue::mix(VespBrand::mutedText(), VespBrand::text(), brightness),
                       minimumScale);
}

void KeyLabel::paintDetail(QPainter& painter, const QRectF& box, const QString& detail,
                           const QFont& font, qreal lit)
{
    QColor idle = VespBrand::mutedText();
    idle.setAlphaF(static_cast<float>(kIdleDetailOpacity));
    OneLineText::paint(painter, box, Qt::AlignHCenter, detail, font,
                       EasedValue::mix(idle, VespBrand::lightPurple(), lit));
}

} // namespace vespera
