/*
 * Draws a keycap with a symbol above a title and runs a stored callback on a click. Two painted
 * items reserve room in the layout, sized by updateHints() from the symbol and title, and
 * paintLabel() draws into the rectangles the layout gave them. The hover amount, from 0 to 1,
 * drives the whole look: it blends the flat idle symbol into a glowing gradient one and moves the
 * title from its muted colour to the normal one.
 */
#include "ActionKey.h"

#include "ui/kit/EasedValue.h"
#include "ui/kit/GlowEffect.h"
#include "ui/kit/KeycapShape.h"
#include "ui/kit/OneLineText.h"
#include "ui/kit/PaintedItem.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/VespBrand.h"

#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

namespace vespera {

namespace {

QFont titleFont()
{
    return OneLineText::systemFont(ActionKey::kTitlePixelSize, QFont::Medium);
}

} // namespace

ActionKey::ActionKey(const QString& symbol, const QString& title, std::function<void()> action,
                     QWidget* parent)
    : KeycapButton(true, parent)
    , m_symbol(symbol)
    , m_title(title)
    , m_action(std::move(action))
    , m_symbolItem(new PaintedItem(QSize()))
    , m_titleItem(new PaintedItem(QSize(), Qt::Horizontal))
    , m_stack(new QVBoxLayout(this))
{
    // Symbol over title, centred as a pair in the key's fixed height.
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->setSpacing(kSpacing);
    m_stack->addStretch();
    m_stack->addItem(m_symbolItem);
    m_stack->addItem(m_titleItem);
    m_stack->addStretch();
    // A minimum of 0 lets the title item shrink below its natural width, so a long title does not
    // set a least width for the key.
    m_titleItem->setMinimumWidth(0);

    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(title);
    updateHints();
    connect(this, &KeycapButton::clicked, this, [this] {
        // The callback is read at the click, so setAction() takes effect without a new connection,
        // and an empty one makes the click do nothing.
        if (m_action)
            m_action();
    });
}

void ActionKey::setSymbol(const QString& symbol)
{
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    updateHints();
}

void ActionKey::setTitle(const QString& title)
{
    if (title == m_title)
        return;
    m_title = title;
    setAccessibleName(title);
    updateHints();
}

void ActionKey::setAction(std::function<void()> action)
{
    m_action = std::move(action);
}

void ActionKey::updateHints()
{
    const QSizeF symbol = Symbols::size(m_symbol, kSymbolPointSize);
    // The width is rounded up, so 14.2 becomes 15 and the item is not narrower than the symbol.
    // The fixed frame height keeps the title at the same level whichever symbol is shown.
    m_symbolItem->setSizeHint(
        QSize(static_cast<int>(std::ceil(symbol.width())), kSymbolFrameHeight));
    m_titleItem->setSizeHint(OneLineText::naturalSize(m_title, titleFont()));
    relayout();
}

qreal ActionKey::litAmount() const
{
    return hoverAmount();
}

void ActionKey::paintLabel(QPainter& painter)
{
    const qreal hover = hoverAmount();
    KeycapShape(hover, hover).paint(painter, keycapRect());

    // The symbol: a flat colour fading into the brand gradient with a cyan glow.
    const QRectF frame = m_symbolItem->rect();
    const QPointF centre = frame.center();
    const QSizeF size = Symbols::size(m_symbol, kSymbolPointSize);
    const QRectF box(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(),
                     size.height());
    const qreal base = painter.opacity();
    if (hover > 0) {
        QColor glow = VespBrand::cyan();
        glow.setAlphaF(static_cast<float>(kSymbolGlowOpacity * hover));
        const QPainterPath shape =
            Symbols::path(m_symbol, centre, kSymbolPointSize, Symbols::Weight::Medium);
        GlowEffect::paintGlow(painter, shape.boundingRect(), glow, kSymbolGlowRadius,
                              [&](QPainter& p) { p.fillPath(shape, Qt::black); });
    }
    if (hover < 1) {
        QColor flat = VespBrand::text();
        flat.setAlphaF(static_cast<float>(kIdleSymbolOpacity));
        // The two versions of the symbol cross-fade on top of the painter's own opacity: at hover
        // 0.25 the flat one is drawn at 0.75 of it and the gradient at 0.25. At either end only
        // one is drawn.
        painter.setOpacity(base * (1 - hover));
        Symbols::paint(painter, m_symbol, centre, kSymbolPointSize, flat, Symbols::Weight::Medium);
    }
    if (hover > 0) {
        QLinearGradient gradient(box.topLeft(), box.topRight());
        gradient.setColorAt(0, VespBrand::purple());
        gradient.setColorAt(1, VespBrand::cyan());
        painter.setOpacity(base * hover);
        Symbols::paint(painter, m_symbol, centre, kSymbolPointSize, gradient,
                       Symbols::Weight::Medium);
    }
    // The title must not inherit the opacity left by the symbol.
    painter.setOpacity(base);

    OneLineText::paint(painter, m_titleItem->rect(), Qt::AlignHCenter, m_title, titleFont(),
                       EasedValue::mix(VespBrand::mutedText(), VespBrand::text(), hover));
}

} // namespace vespera
