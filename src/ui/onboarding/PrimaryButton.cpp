/*
 * Paints a title over a left-to-right gradient and stretches across the width its layout gives it,
 * at a fixed height.
 */
#include "PrimaryButton.h"

#include "ui/kit/ContinuousRoundedRect.h"
#include "ui/kit/OneLineText.h"
#include "ui/kit/VespBrand.h"

#include <QLinearGradient>
#include <QPainter>
#include <cmath>

namespace vespera {

namespace {

QFont titleFont()
{
    return OneLineText::systemFont(PrimaryButton::kTitlePixelSize, QFont::DemiBold);
}

} // namespace

PrimaryButton::PrimaryButton(const QString& title, QWidget* parent)
    : QAbstractButton(parent)
{
    setText(title);
    setAttribute(Qt::WA_TranslucentBackground);
    // Focus by keyboard only, so a click leaves no ring behind.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// The title gets one button height of room on either side: a title 80.3 wide gives 81 + 2 * 44 =
// 169.
QSize PrimaryButton::sizeHint() const
{
    const QSizeF label = OneLineText::naturalSize(text(), titleFont());
    return {static_cast<int>(std::ceil(label.width())) + 2 * kHeight, kHeight};
}

// Smaller than the title may need, so a narrow page can squeeze the button down to a square.
QSize PrimaryButton::minimumSizeHint() const
{
    return {kHeight, kHeight};
}

void PrimaryButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Set before anything is painted, so a press dims the gradient and the title together.
    if (isDown())
        p.setOpacity(kPressedOpacity);
    const QRectF r(rect());
    QLinearGradient gradient(r.topLeft(), r.topRight());
    gradient.setColorAt(0, VespBrand::purple());
    gradient.setColorAt(1, VespBrand::cyan());
    p.fillPath(ContinuousRoundedRect::path(r, kCornerRadius), gradient);
    OneLineText::paint(p, r, Qt::AlignHCenter, text(), titleFont(), QColor(Qt::white));
}

} // namespace vespera
