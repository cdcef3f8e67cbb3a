/*
 * Shows a title, an optional detail line and a small key as one switch that can be clicked
 * anywhere. The texts and the key are painted, not widgets: layout items reserve their places, and
 * paintLabel() draws into the rectangles the layout gave them. Changes of text go through
 * updateHints(), which measures them again and adds or removes the detail line.
 */
#include "SwitchRow.h"

#include "ui/kit/KeycapShape.h"
#include "ui/kit/OneLineText.h"
#include "ui/kit/PaintedItem.h"
#include "ui/kit/VespBrand.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace vespera {

namespace {

QFont titleFont()
{
    return OneLineText::systemFont(SwitchRow::kTitlePixelSize, QFont::DemiBold);
}

QFont detailFont()
{
    return OneLineText::systemFont(SwitchRow::kDetailPixelSize, QFont::Normal);
}

QFont wordFont()
{
    return OneLineText::systemFont(SwitchRow::kWordPixelSize, QFont::DemiBold);
}

// Row labels are cut, never shrunk.
constexpr qreal kNoShrink = 1.0;

} // namespace

SwitchRow::SwitchRow(const QString& title, const std::optional<QString>& detail, bool on,
                     QWidget* parent)
    : KeycapSwitch(true, on, parent)
    , m_title(title)
    , m_detail(detail)
    , m_titleItem(new PaintedItem(QSize(), Qt::Horizontal))
    , m_detailItem(new PaintedItem(QSize(), Qt::Horizontal))
    , m_keyItem(new PaintedItem(kKeySize))
    , m_text(new QVBoxLayout)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kSpacing);
    m_text->setSpacing(kTextSpacing);
    m_text->addItem(m_titleItem);
    // Without a minimum of zero a long text would force the row wider instead of being cut.
    m_titleItem->setMinimumWidth(0);
    m_detailItem->setMinimumWidth(0);
    // The text column takes the stretch, while the spacer keeps at least 8 between it and the key.
    row->addLayout(m_text, 1);
    row->setAlignment(m_text, Qt::AlignVCenter);
    row->addSpacerItem(
        new QSpacerItem(kMinimumGap, 0, QSizePolicy::Expanding, QSizePolicy::Minimum));
    row->addItem(m_keyItem);
    m_keyItem->setAlignment(Qt::AlignVCenter);

    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(title);
    updateHints();
}

// A layout deletes the items it still holds, so only a detail item outside it is deleted here.
// m_text is still alive at this point, because the base class destroys the child layouts later.
SwitchRow::~SwitchRow()
{
    // The detail line belongs to the layout only while it is shown.
    if (m_text->indexOf(m_detailItem) < 0)
        delete m_detailItem;
}

void SwitchRow::setTitle(const QString& title)
{
    if (title == m_title)
        return;
    m_title = title;
    setAccessibleName(title);
    updateHints();
}

void SwitchRow::setDetail(const std::optional<QString>& detail)
{
    // An empty string is not the same as no detail: it counts as a value and keeps its line in the
    // column.
    if (detail == m_detail)
        return;
    m_detail = detail;
    updateHints();
}

void SwitchRow::updateHints()
{
    // Measured with the same font that paintLabel() uses; with different fonts the reserved place
    // would not fit the text.
    m_titleItem->setSizeHint(OneLineText::naturalSize(m_title, titleFont()));
    // The detail line is in the column only while there is a detail, so a row without
    // one is a line shorter.
    const bool hasDetail = m_detail.has_value();
    if (hasDetail) {
        m_detailItem->setSizeHint(OneLineText::naturalSize(*m_detail, detailFont()));
        if (m_text->indexOf(m_detailItem) < 0)
            m_text->addItem(m_detailItem);
    } else if (m_text->indexOf(m_detailItem) >= 0) {
        // removeItem() does not delete the item. It goes back to this row, which can add it again
        // or delete it in the destructor.
        m_text->removeItem(m_detailItem);
    }
    relayout();
}

QRectF SwitchRow::keycapRect() const
{
    return m_keyItem->rect();
}

QPainterPath SwitchRow::clickableArea() const
{
    // Covers the title and the empty gap as well, not just the key that keycapRect() returns.
    QPainterPath whole;
    whole.addRect(rect());
    return whole;
}

void SwitchRow::paintLabel(QPainter& painter)
{
    OneLineText::paint(painter, m_titleItem->rect(), Qt::AlignLeft, m_title, titleFont(),
                       VespBrand::text(), kNoShrink);
    if (m_detail)
        OneLineText::paint(painter, m_detailItem->rect(), Qt::AlignLeft, *m_detail, detailFont(),
                           VespBrand::mutedText(), kNoShrink);

    const QRectF key = keycapRect();
    KeycapShape(onAmount(), hoverAmount()).paint(painter, key);
    paintWord(painter, key, Qt::AlignHCenter, wordFont(), kOffWordOpacity);
}

} // namespace vespera
