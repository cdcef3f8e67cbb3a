/*
 * Lays out and paints a large key whose symbol, word and text lines are painted items rather than
 * child widgets. updateHints() measures the symbol and texts and gives the items their sizes, the
 * layouts turn those into rectangles, and paintLabel() draws into the rectangles. A setter that
 * changes a text or the symbol therefore has to run updateHints() again. Colours and opacities
 * follow the eased amount from KeycapSwitch, so a flip crossfades the key.
 */
#include "KeycapToggle.h"

#include "ui/kit/GlowEffect.h"
#include "ui/kit/KeyLabel.h"
#include "ui/kit/KeycapShape.h"
#include "ui/kit/OneLineText.h"
#include "ui/kit/PaintedItem.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/VespBrand.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

namespace vespera {

namespace {

// updateHints() measures with these three fonts and paintLabel() draws with them; if the two
// differed, the boxes would no longer fit the words.
QFont wordFont()
{
    return OneLineText::systemFont(KeycapToggle::kWordPixelSize, QFont::DemiBold);
}

QFont titleFont()
{
    return OneLineText::systemFont(KeycapToggle::kTitlePixelSize, QFont::DemiBold);
}

QFont detailFont()
{
    return OneLineText::systemFont(KeycapToggle::kDetailPixelSize, QFont::Normal);
}

QColor withAlpha(QColor c, qreal alpha)
{
    c.setAlphaF(static_cast<float>(alpha));
    return c;
}

// Labels of the large key are cut, never shrunk.
constexpr qreal kNoShrink = 1.0;

} // namespace

KeycapToggle::KeycapToggle(const QString& symbol, const QString& title, const QString& detail,
                           bool on, QWidget* parent)
    : KeycapSwitch(false, on, parent)
    , m_symbol(symbol)
    , m_title(title)
    , m_detail(detail)
    , m_symbolItem(new PaintedItem(QSize()))
    , m_wordItem(new PaintedItem(QSize()))
    , m_titleItem(new PaintedItem(QSize(), Qt::Horizontal))
    , m_detailItem(new PaintedItem(QSize(), Qt::Horizontal))
    , m_stack(new QVBoxLayout(this))
{
    // Top-leading content in a key that fills the space it is offered.
    m_stack->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    m_stack->setSpacing(kSpacing);

    auto* top = new QHBoxLayout;
    top->setSpacing(kTopRowSpacing);
    top->addItem(m_symbolItem);
    top->addStretch();
    top->addItem(m_wordItem);
    m_stack->addLayout(top);

    auto* text = new QVBoxLayout;
    text->setSpacing(kTextSpacing);
    text->addItem(m_titleItem);
    text->addItem(m_detailItem);
    // The hints are the full text widths; a zero minimum lets a narrow key squeeze the lines,
    // which are then cut.
    m_titleItem->setMinimumWidth(0);
    m_detailItem->setMinimumWidth(0);
    m_stack->addLayout(text);
    m_stack->addStretch();

    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setAccessibleName(title);
    // The items were created with empty sizes, so they need measuring once before the first
    // layout.
    updateHints();
}

void KeycapToggle::setTitle(const QString& title)
{
    if (title == m_title)
        return;
    m_title = title;
    // The title is painted, not held by a label widget, so assistive technology learns a new one
    // from the accessible name.
    setAccessibleName(title);
    updateHints();
}

void KeycapToggle::setDetail(const QString& detail)
{
    if (detail == m_detail)
        return;
    m_detail = detail;
    updateHints();
}

void KeycapToggle::setSymbol(const QString& symbol)
{
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    updateHints();
}

void KeycapToggle::updateHints()
{
    const QSizeF symbol = Symbols::size(m_symbol, kSymbolPointSize);
    m_symbolItem->setSizeHint(symbol);
    // Room for either word, so the row does not move when the value flips.
    const QSizeF on = OneLineText::naturalSize(tr("On"), wordFont());
    const QSizeF off = OneLineText::naturalSize(tr("Off"), wordFont());
    m_wordItem->setSizeHint(on.expandedTo(off));
    m_titleItem->setSizeHint(OneLineText::naturalSize(m_title, titleFont()));
    m_detailItem->setSizeHint(OneLineText::naturalSize(m_detail, detailFont()));
    relayout();
}

void KeycapToggle::paintSymbol(QPainter& painter, qreal on)
{
    const QRectF box = m_symbolItem->rect();
    const QPointF centre = box.center();
    // Restored at the end, because paintLabel() goes on to draw the words with the same painter.
    const qreal base = painter.opacity();
    // The glow comes first so that it lies beneath the symbol. Its strength is in the colour's
    // alpha: half on, 0.70 becomes 0.35.
    if (on > 0) {
        const QPainterPath shape =
            Symbols::path(m_symbol, centre, kSymbolPointSize, Symbols::Weight::Semibold);
        GlowEffect::paintGlow(
            painter, shape.boundingRect(), withAlpha(VespBrand::cyan(), kSymbolGlowOpacity * on),
            kSymbolGlowRadius, [&](QPainter& p) { p.fillPath(shape, Qt::black); });
    }
    // With a base of 1 and the key 0.25 on, the muted symbol gets 0.75 × 0.60 = 0.45 opacity and
    // the gradient one 0.25.
    if (on < 1) {
        painter.setOpacity(base * (1 - on));
        Symbols::paint(painter, m_symbol, centre, kSymbolPointSize,
                       withAlpha(VespBrand::mutedText(), kOffSymbolOpacity),
                       Symbols::Weight::Semibold);
    }
    if (on > 0) {
        QLinearGradient gradient(box.topLeft(), box.topRight());
        gradient.setColorAt(0, VespBrand::purple());
        gradient.setColorAt(1, VespBrand::cyan());
        painter.setOpacity(base * on);
        Symbols::paint(painter, m_symbol, centre, kSymbolPointSize, gradient,
                       Symbols::Weight::Semibold);
    }
    painter.setOpacity(base);
}

void KeycapToggle::paintLabel(QPainter& painter)
{
    const qreal on = onAmount();
    // The key's shape goes down first, since the symbol and texts are drawn over it.
    KeycapShape(on, hoverAmount()).paint(painter, keycapRect());
    paintSymbol(painter, on);
    paintWord(painter, m_wordItem->rect(), Qt::AlignRight, wordFont(), kOffWordOpacity);

    KeyLabel::paintTitle(painter, m_titleItem->rect(), Qt::AlignLeft, m_title, titleFont(), on, on,
                         kNoShrink);
    // Moves in a straight line between the two opacities: half on gives 0.60 + 0.30 × 0.5 = 0.75.
    const qreal detailOpacity = kOffDetailOpacity + (kOnDetailOpacity - kOffDetailOpacity) * on;
    OneLineText::paint(painter, m_detailItem->rect(), Qt::AlignLeft, m_detail, detailFont(),
                       withAlpha(VespBrand::mutedText(), detailOpacity), kNoShrink);
}

} // namespace vespera
