#pragma once

#include "OneLineText.h"

#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace vespera {

// The lines of a key that lights up: a title that brightens from muted to full text and
// glows while lit, and a detail line that turns from muted to light purple.
class KeyLabel {
public:
    static constexpr qreal kTitleGlowOpacity = 0.45;
    static constexpr qreal kTitleGlowRadius = 5.0;
    static constexpr qreal kIdleDetailOpacity = 0.70;

    // `lit` sets the glow, `brightness` the colour; both from 0 to 1.
    static void paintTitle(QPainter& painter, const QRectF& box, Qt::Alignment alignment,
                           const QString& title, const QFont& font, qreal lit, qreal brightness,
                           qreal minimumScale = OneLineText::kDefaultMinimumScale);
    // Centred in `box`.
    static void paintDetail(QPainter& painter, const QRectF& box, const QString& detail,
                            const QFont& font, qreal lit);
};

} // namespace vespera
