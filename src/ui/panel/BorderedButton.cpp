/*
 * Paints a push button whose measures come from its size and whose fill and label colours come
 * from its style, tint and palette. The setters store their value and ask for a repaint, and
 * sizeHint() derives the width from the symbol or the title. paintEvent() works from back to
 * front: face, border and focus ring first, then the symbol or title. Whether the ring may show is
 * settled earlier, when the focus arrives.
 */
#include "BorderedButton.h"

#include "ui/kit/Appearance.h"
#include "ui/kit/ContinuousRoundedRect.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace vespera {

namespace {
constexpr qreal kDisabledOpacity = 0.45;
constexpr qreal kFocusRingAlpha = 0.5;
constexpr int kProminentPressedDarkness = 118;
constexpr QColor kLightShadow{0, 0, 0, 30};
} // namespace

BorderedButton::BorderedButton(Style style, ControlSize size, QWidget* parent)
    : QAbstractButton(parent)
    , m_style(style)
    , m_size(size)
    , m_contentColor(style == Style::Prominent ? PanelColor::OnTint : PanelColor::Primary)
{
    QFont f = QGuiApplication::font();
    f.setPixelSize(size == ControlSize::Large ? kLargeFontSize : kSmallFontSize);
    setFont(f);
    // Tab reaches the button, but clicking it leaves the focus where it was.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void BorderedButton::setSymbol(const QString& name, Symbols::Weight weight, int frameWidth)
{
    m_symbol = name;
    m_symbolWeight = weight;
    m_frameWidth = frameWidth;
    // The symbol and its frame decide the width, so the layout has to ask for sizeHint() again.
    updateGeometry();
    update();
}

void BorderedButton::setContentColor(PanelColor color)
{
    // Setting the same colour again, as a routine refresh may do, costs no repaint.
    if (color == m_contentColor)
        return;
    m_contentColor = color;
    update();
}

void BorderedButton::setTint(PanelColor tint)
{
    if (tint == m_tint)
        return;
    m_tint = tint;
    update();
}

qreal BorderedButton::cornerRadius() const
{
    return m_size == ControlSize::Large ? kLargeCornerRadius : kSmallCornerRadius;
}

qreal BorderedButton::symbolSize() const
{
    return m_size == ControlSize::Large ? kLargeSymbolSize : kSmallSymbolSize;
}

int BorderedButton::contentWidth() const
{
    // A symbol takes precedence over the title. A positive frame width replaces its measured
    // width, so different symbols can give equally wide buttons; otherwise the width is rounded up
    // so that no part of a pixel is lost.
    if (!m_symbol.isEmpty()) {
        if (m_frameWidth > 0)
            return m_frameWidth;
        return static_cast<int>(std::ceil(Symbols::size(m_symbol, symbolSize()).width()));
    }
    return fontMetrics().horizontalAdvance(text());
}

QSize BorderedButton::sizeHint() const
{
    const int padding = m_size == ControlSize::Large ? kLargePadding : kSmallPadding;
    const int height = m_size == ControlSize::Large ? kLargeHeight : kSmallHeight;
    // A large button with a frame of 20 is 20 + 2 * 10 = 40 wide and 28 high.
    return {contentWidth() + 2 * padding, height};
}

void BorderedButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(kDisabledOpacity);

    const QPalette& pal = palette();
    const bool dark = appearanceOf(pal) == Appearance::Dark;
    // Light mode leaves another half pixel free at the bottom for the shadow. In a height of 28
    // the face then runs from 0.5 to 27, and the shadow, shifted down by 1, ends exactly at the
    // edge; in dark mode the face reaches 27.5.
    const QRectF face = QRectF(rect()).adjusted(kBorderWidth, kBorderWidth, -kBorderWidth,
                                                -kBorderWidth - (dark ? 0 : kBorderWidth));
    const QPainterPath shape = ContinuousRoundedRect::path(face, cornerRadius());

    if (m_style == Style::Prominent) {
        QColor fill = resolve(m_tint, pal);
        // A factor of 118 divides the brightness by 1.18, about 15 percent less.
        if (isDown())
            fill = fill.darker(kProminentPressedDarkness);
        painter.fillPath(shape, fill);
    } else {
        if (!dark)
            painter.fillPath(shape.translated(0, kBorderWidth * 2), kLightShadow);
        painter.fillPath(shape, controlFill(pal));
        if (isDown())
            painter.fillPath(shape, controlFillPressed(pal));
        painter.setPen(QPen(controlBorder(pal), kBorderWidth));
        painter.drawPath(shape);
    }

    if (hasFocus() && m_showsFocusRing) {
        // A ring of the accent would vanish on a face tinted with it; there it takes the
        // label's colour.
        QColor ring =
            resolve(m_style == Style::Prominent ? m_contentColor : PanelColor::Accent, pal);
        ring.setAlphaF(kFocusRingAlpha);
        painter.setPen(QPen(ring, kFocusRingWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shape);
    }

    const QColor content = resolve(m_contentColor, pal);
    if (!m_symbol.isEmpty()) {
        Symbols::paint(painter, m_symbol, face.center(), symbolSize(), content, m_symbolWeight);
        return;
    }
    painter.setPen(content);
    painter.setFont(font());
    painter.drawText(face, Qt::AlignCenter, text());
}

void BorderedButton::changeEvent(QEvent* event)
{
    // Colours are looked up in the palette while painting, so a new palette needs no more than a
    // repaint.
    if (event->type() == QEvent::PaletteChange)
        update();
    QAbstractButton::changeEvent(event);
}

void BorderedButton::focusInEvent(QFocusEvent* event)
{
    // Focus given by code or by the window becoming active has another reason, and so shows no
    // ring.
    m_showsFocusRing =
        event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QAbstractButton::focusInEvent(event);
    update();
}

void BorderedButton::focusOutEvent(QFocusEvent* event)
{
    m_showsFocusRing = false;
    QAbstractButton::focusOutEvent(event);
    update();
}

} // namespace vespera
