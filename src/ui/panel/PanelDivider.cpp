/*
 * Paints a one-pixel line in the separator colour, which is looked up at each paint, so a palette
 * change needs only a repaint.
 */
#include "PanelDivider.h"

#include "PanelColor.h"
#include "ui/kit/AccessibleRole.h"

#include <QEvent>
#include <QPainter>

namespace vespera {

PanelDivider::PanelDivider(QWidget* parent)
    : QWidget(parent)
{
    AccessibleRole::markDecorative(this);
    // Stretches across the layout's width while the height stays fixed.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(kThickness);
}

void PanelDivider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), separator(palette()));
}

void PanelDivider::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}

} // namespace vespera
