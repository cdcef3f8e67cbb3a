/*
 * Paints one fixed sentence in a strip whose height comes from the text and whose width is free;
 * sizeHint() reserves the top space that paintEvent() leaves empty, so both have to use the same
 * kTopSpace and font.
 */
#include "SettingsFooter.h"

#include "ui/kit/AccessibleRole.h"
#include "ui/kit/OneLineText.h"
#include "ui/kit/VespBrand.h"

#include <QPainter>
#include <cmath>

namespace vespera {

namespace {

QFont footerFont()
{
    return OneLineText::systemFont(SettingsFooter::kPixelSize, QFont::Normal);
}

} // namespace

SettingsFooter::SettingsFooter(QWidget* parent)
    : QWidget(parent)
    , m_text(tr("Vespera stays in the menu bar when this window is closed."))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    AccessibleRole::markStaticText(this);
    setAccessibleName(m_text);
}

QSize SettingsFooter::sizeHint() const
{
    // Rounded up so that no fraction of a pixel is lost: a height of 13.2 gives 14 + 2 = 16.
    const QSizeF natural = OneLineText::naturalSize(m_text, footerFont());
    return {static_cast<int>(std::ceil(natural.width())),
            static_cast<int>(std::ceil(natural.height())) + kTopSpace};
}

QSize SettingsFooter::minimumSizeHint() const
{
    // No minimum width, so the sentence does not hold the window wide.
    return {0, sizeHint().height()};
}

void SettingsFooter::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    QColor color = VespBrand::mutedText();
    color.setAlphaF(static_cast<float>(kOpacity));
    OneLineText::paint(painter, QRectF(rect()).adjusted(0, kTopSpace, 0, 0), Qt::AlignHCenter,
                       m_text, footerFont(), color);
}

} // namespace vespera
