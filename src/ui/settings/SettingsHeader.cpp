/*
 * Paints the icon with a glow, the product name in a gradient and the version below it. The
 * constructor measures the texts and lets the layouts place empty items of those sizes;
 * paintEvent() reads the rectangles back and draws into them. Measuring and drawing share
 * nameFont() and versionFont(), which keeps the boxes fitting the text.
 */
#include "SettingsHeader.h"

#include "ui/kit/AccessibleRole.h"
#include "ui/kit/AppIconView.h"
#include "ui/kit/GlowEffect.h"
#include "ui/kit/OneLineText.h"
#include "ui/kit/PaintedItem.h"
#include "ui/kit/VespBrand.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

namespace vespera {

namespace {

QFont nameFont()
{
    return OneLineText::systemFont(SettingsHeader::kNamePixelSize, QFont::Bold);
}

QFont versionFont()
{
    return OneLineText::systemFont(SettingsHeader::kVersionPixelSize, QFont::Normal);
}

} // namespace

// Members are initialised in the order of their declaration, so m_versionText must be declared
// before m_versionItem, which is measured from it.
SettingsHeader::SettingsHeader(const QString& appVersion, QWidget* parent)
    : QWidget(parent)
    , m_versionText(tr("Version %1").arg(appVersion))
    , m_iconItem(new PaintedItem(QSize(static_cast<int>(kIconSize), static_cast<int>(kIconSize))))
    , m_nameItem(new PaintedItem(OneLineText::naturalSize(kProductName, nameFont())))
    , m_versionItem(new PaintedItem(OneLineText::naturalSize(m_versionText, versionFont())))
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kSpacing);
    row->addItem(m_iconItem);
    auto* lines = new QVBoxLayout;
    lines->setSpacing(kLineSpacing);
    m_nameItem->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_versionItem->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lines->addItem(m_nameItem);
    lines->addItem(m_versionItem);
    row->addLayout(lines);
    row->setAlignment(lines, Qt::AlignVCenter);
    // Takes the spare width, which keeps the icon and the lines together at the leading edge.
    row->addStretch();

    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    AccessibleRole::markStaticText(this);
    // The texts are painted, so a screen reader gets them from here, the version as the
    // description.
    setAccessibleName(kProductName);
    setAccessibleDescription(m_versionText);
}

QRect SettingsHeader::iconRect() const
{
    return m_iconItem->rect();
}

void SettingsHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    const QRectF icon = iconRect();
    QColor glow = VespBrand::purple();
    glow.setAlphaF(static_cast<float>(kIconGlowOpacity));
    // The icon itself is the glow's shape; it is drawn again on top, sharp.
    GlowEffect::paintGlow(painter, icon, glow, kIconGlowRadius,
                          [&](QPainter& p) { AppIconView::paint(p, icon.topLeft(), kIconSize); });
    AppIconView::paint(painter, icon.topLeft(), kIconSize);

    // The gradient runs across the name itself.
    const QRectF nameBox = m_nameItem->rect();
    // Measured from the drawn text: across a wider box, the cyan end would lie past the last
    // letter.
    const QRectF name = OneLineText::paintedRect(nameBox, Qt::AlignLeft, kProductName, nameFont());
    QLinearGradient gradient(name.topLeft(), name.topRight());
    gradient.setColorAt(0, VespBrand::purple());
    gradient.setColorAt(1, VespBrand::cyan());
    OneLineText::paint(painter, nameBox, Qt::AlignLeft, kProductName, nameFont(), gradient);

    OneLineText::paint(painter, m_versionItem->rect(), Qt::AlignLeft, m_versionText, versionFont(),
                       VespBrand::mutedText());
}

} // namespace vespera
