/*
 * Sizes a widget to one symbol and paints that symbol about the widget's centre.
 */
#include "BrandSymbol.h"

#include "ui/kit/AccessibleRole.h"

#include <QPainter>
#include <cmath>

namespace vespera {

BrandSymbol::BrandSymbol(const QString& name, qreal pointSize, const QColor& color,
                         Symbols::Weight weight, QWidget* parent)
    : QWidget(parent)
    , m_name(name)
    , m_pointSize(pointSize)
    , m_color(color)
    , m_weight(weight)
{
    AccessibleRole::markDecorative(this);
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize BrandSymbol::sizeHint() const
{
    const QSizeF s = Symbols::size(m_name, m_pointSize);
    // Rounded up so the symbol's box fits: at 14 points it measures 16.8, giving 17. Centring in
    // paintEvent() splits the leftover evenly between the sides.
    return {static_cast<int>(std::ceil(s.width())), static_cast<int>(std::ceil(s.height()))};
}

void BrandSymbol::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    Symbols::paint(p, m_name, QRectF(rect()).center(), m_pointSize, m_color, m_weight);
}

} // namespace vespera
