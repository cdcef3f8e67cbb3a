/*
 * Draws a one-line text as a button whose fixed size is that of the text, leaving clicks and keys
 * to QAbstractButton.
 */
#include "LinkButton.h"

#include "ui/kit/OneLineText.h"

#include <QPainter>
#include <cmath>

namespace vespera {

namespace {

// A pressed link dims a little, as a plain button does.
constexpr double kPressedOpacity = 0.7;

} // namespace

LinkButton::LinkButton(const QString& title, const QFont& font, const QColor& color,
                       QWidget* parent)
    : QAbstractButton(parent)
    , m_font(font)
    , m_color(color)
{
    setText(title);
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// Rounded up, since a text 41.2 wide in a 41-wide widget would lose its edge; it gets 42. The
// Fixed size policy makes this the size layouts use.
QSize LinkButton::sizeHint() const
{
    const QSizeF s = OneLineText::naturalSize(text(), m_font);
    return {static_cast<int>(std::ceil(s.width())), static_cast<int>(std::ceil(s.height()))};
}

void LinkButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    if (isDown())
        p.setOpacity(kPressedOpacity);
    OneLineText::paint(p, QRectF(rect()), Qt::AlignLeft, text(), m_font, m_color, 1.0);
}

} // namespace vespera
