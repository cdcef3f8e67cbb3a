#include "StepRow.h"

#include "ui/kit/OneLineText.h"
#include "ui/kit/PaintedItem.h"
#include "ui/kit/VespBrand.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace vespera {

namespace {

QFont numberFont()
{
    return OneLineText::systemFont(StepRow::kNumberPixelSize, QFont::Bold);
}

// Used both to measure the title in the constructor and to paint it; with two different fonts the
// text would no longer fit the width reserved for it.
QFont titleFont()
{
    return OneLineText::systemFont(StepRow::kTitlePixelSize, QFont::DemiBold);
}

QFont descriptionFont()
{
    return OneLineText::systemFont(StepRow::kDescriptionPixelSize, QFont::Normal);
}

} // namespace

StepRow::StepRow(const QString& number, const QString& title, const QString& description, Icon icon,
                 QWidget* parent)
    : QWidget(parent)
    , m_number(number)
    , m_title(title)
    , m_description(description)
    , m_icon(std::move(icon))
    , m_badge(new PaintedItem(QSize(kBadgeDiameter, kBadgeDiameter)))
    , m_iconItem(new PaintedItem(QSize(kIconSize, kIconSize)))
    // The texts take the width they are given, so the column is as wide as its widest line.
    , m_titleItem(new PaintedItem(OneLineText::naturalSize(title, titleFont()), Qt::Horizontal))
    , m_descriptionItem(
          new PaintedItem(OneLineText::naturalSize(description, descriptionFont()), Qt::Horizontal))
{
    setAttribute(Qt::WA_TranslucentBackground);
    // The width may follow the parent, while the height is held at sizeHint().
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setAccessibleName(number + QStringLiteral(". ") + title);
    setAccessibleDescription(description);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kSpacing);
    row->addItem(m_badge);
    m_badge->setAlignment(Qt::AlignVCenter);

    auto* text = new QVBoxLayout;
    text->setSpacing(kTextSpacing);
    auto* heading = new QHBoxLayout;
    heading->setSpacing(kTitleSpacing);
    heading->addItem(m_iconItem);
    m_iconItem->setAlignment(Qt::AlignTop);
    heading->addItem(m_titleItem);
    m_titleItem->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_titleItem->setMinimumWidth(0);
    heading->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    text->addLayout(heading);
    text->addItem(m_descriptionItem);
    m_descriptionItem->setAlignment(Qt::AlignLeft);
    m_descriptionItem->setMinimumWidth(0);
    row->addLayout(text);
    row->setAlignment(text, Qt::AlignVCenter);
    // Takes the spare width, so the badge and the texts stay together at the left.
    row->addStretch(1);
}

void StepRow::setReveal(double reveal)
{
    // NaN or an infinity shows the row fully instead of leaving it hidden; finite values are
    // clamped, so 1.3 becomes 1.
    reveal = std::isfinite(reveal) ? std::clamp(reveal, 0.0, 1.0) : 1.0;
    if (reveal == m_reveal)
        return;
    m_reveal = reveal;
    update();
    emit revealChanged();
}

qreal StepRow::offset() const
{
    // Runs from -30 when hidden to 0 when fully shown: a reveal of 0.5 gives -30 * 0.5 = -15.
    return kHiddenOffset * (1 - m_reveal);
}

QRectF StepRow::badgeRect() const
{
    return QRectF(m_badge->rect());
}

QRectF StepRow::iconRect() const
{
    return QRectF(m_iconItem->rect());
}

QRectF StepRow::titleRect() const
{
    return QRectF(m_titleItem->rect());
}

QRectF StepRow::descriptionRect() const
{
    return QRectF(m_descriptionItem->rect());
}

QSize StepRow::sizeHint() const
{
    return layout()->totalSizeHint();
}

QSize StepRow::minimumSizeHint() const
{
    return layout()->totalMinimumSize();
}

void StepRow::paintEvent(QPaintEvent*)
{
    if (m_reveal <= 0)
        return;
    QPainter p(this);
    if (m_reveal >= 1) {
        m_layer = QImage();
        paintContent(p);
        return;
    }
    // Part way in, the row is drawn once into a layer, and the layer fades. Drawn straight at
    // each opacity, the badge's gradient would leave a colour table in Qt's gradient cache for
    // every frame of the fade, kept for as long as the program runs.
    const qreal ratio = devicePixelRatioF();
    const QSize pixels = (QSizeF(size()) * ratio).toSize();
    if (m_layer.size() != pixels || m_layer.devicePixelRatio() != ratio) {
        m_layer = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_layer.setDevicePixelRatio(ratio);
        m_layer.fill(Qt::transparent);
        QPainter layer(&m_layer);
        paintContent(layer);
    }
    p.setOpacity(m_reveal);
    p.drawImage(QPointF(offset(), 0), m_layer);
}

void StepRow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        m_layer = QImage();
    QWidget::changeEvent(event);
}

void StepRow::paintContent(QPainter& p) const
{
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF badge = badgeRect();
    QLinearGradient gradient(badge.topLeft(), badge.topRight());
    gradient.setColorAt(0, VespBrand::purple());
    gradient.setColorAt(1, VespBrand::cyan());
    QPainterPath circle;
    circle.addEllipse(badge);
    p.fillPath(circle, gradient);
    OneLineText::paint(p, badge, Qt::AlignHCenter, m_number, numberFont(), QColor(Qt::white));

    if (m_icon) {
        p.save();
        m_icon(p, iconRect());
        p.restore();
    }
    const QRectF title = titleRect();
    OneLineText::paint(p, title, Qt::AlignLeft, m_title, titleFont(), VespBrand::text(), 1.0);
    OneLineText::paint(p, descriptionRect(), Qt::AlignLeft, m_description, descriptionFont(),
                       VespBrand::mutedText(), 1.0);
}

} // namespace vespera
