/*
 * A button shaped like a keycap, with a title above a detail line, both painted by hand inside
 * boxes that a layout places. Text changes go through updateHints(), which measures both lines
 * again, while setLit() gives an eased value a new target and its steps repaint the key.
 * paintLabel() blends that value with the hover amount for the cap, the glow and the text colours.
 * A click runs the action and does not itself light the key; that takes a call to setLit().
 */
#include "MachineKey.h"

#include "EasedValue.h"
#include "GlowEffect.h"
#include "KeycapShape.h"
#include "OneLineText.h"
#include "PaintedItem.h"
#include "VespBrand.h"

#include <QPainter>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

namespace vespera {

namespace {

QFont titleFont()
{
    return OneLineText::systemFont(MachineKey::titlePixelSize, QFont::DemiBold);
}

QFont detailFont()
{
    return OneLineText::systemFont(MachineKey::detailPixelSize, QFont::Medium);
}

QSize ceilSize(QSizeF s)
{
    // Rounds up so a fractional text size is not cut off: 41.2 by 15 becomes 42 by 15.
    return {static_cast<int>(std::ceil(s.width())), static_cast<int>(std::ceil(s.height()))};
}

} // namespace

MachineKey::MachineKey(const QString& title, const QString& detail, std::function<void()> action,
                       QWidget* parent)
    : KeycapButton(true, parent)
    , m_title(title)
    , m_detail(detail)
    , m_action(std::move(action))
    , m_litValue(new EasedValue(this, QStringLiteral("litAnimation"), litAnimationDuration))
    , m_titleItem(new PaintedItem(QSize(), Qt::Horizontal))
    , m_detailItem(new PaintedItem(QSize(), Qt::Horizontal))
{
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(horizontalPadding, verticalPadding, horizontalPadding,
                              verticalPadding);
    stack->setSpacing(spacing);
    // This stretch and the matching one below share the spare height, which keeps the two lines
    // vertically centred.
    stack->addStretch();
    stack->addItem(m_titleItem);
    stack->addItem(m_detailItem);
    stack->addStretch();
    // Without a minimum width, the layout may make the key narrower than its text.
    m_titleItem->setMinimumWidth(0);
    m_detailItem->setMinimumWidth(0);

    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    connect(m_litValue, &EasedValue::valueChanged, this, qOverload<>(&QWidget::update));
    connect(this, &KeycapButton::clicked, this, [this] {
        // Calling an empty std::function would throw, so a key without an action ignores the
        // click.
        if (m_action)
            m_action();
    });
    updateHints();
}

void MachineKey::setLit(bool lit)
{
    if (lit == m_lit)
        return;
    m_lit = lit;
    // The painted value eases towards the target, while m_lit and the accessible state switch at
    // once.
    m_litValue->setTarget(lit ? 1.0 : 0.0);
    update();
    QAccessible::State changed;
    // In a state change event a set bit names the state that changed, not its new value, so it is
    // set when the light goes off too.
    changed.checked = true;
    notifyAccessibleChange(changed);
    emit litChanged(lit);
}

void MachineKey::setTitle(const QString& title)
{
    if (title == m_title)
        return;
    m_title = title;
    updateHints();
}

void MachineKey::setDetail(const QString& detail)
{
    if (detail == m_detail)
        return;
    m_detail = detail;
    updateHints();
}

void MachineKey::updateHints()
{
    // Measured with the same fonts that paintLabel() draws with; the two must stay in step or the
    // text no longer fits its box.
    m_titleItem->setSizeHint(ceilSize(OneLineText::naturalSize(m_title, titleFont())));
    m_detailItem->setSizeHint(ceilSize(OneLineText::naturalSize(m_detail, detailFont())));
    setAccessibleName(m_title);
    setAccessibleDescription(m_detail);
    relayout();
}

qreal MachineKey::litAmount() const
{
    return m_litValue->value();
}

void MachineKey::addAccessibleState(QAccessible::State& state) const
{
    state.checked = m_lit;
}

void MachineKey::paintLabel(QPainter& painter)
{
    const qreal lit = m_litValue->value();
    const qreal hover = hoverAmount();
    KeycapShape(lit, hover).paint(painter, keycapRect());

    // Either amount alone can bring the title to full brightness, and together they never exceed
    // 1: lit 0.5 and hover 0.5 give 0.75.
    const qreal bright = 1 - (1 - lit) * (1 - hover);
    const QRectF titleBox = m_titleItem->rect();
    const QFont font = titleFont();
    // The glow is painted before the title so that the text lies on top, and is skipped entirely
    // while the key is dark.
    if (lit > 0) {
        QColor glow = VespBrand::lightPurple();
        glow.setAlphaF(static_cast<float>(titleGlowOpacity * lit));
        GlowEffect::paintGlow(
            painter, OneLineText::paintedRect(titleBox, Qt::AlignHCenter, m_title, font), glow,
            titleGlowRadius, [&](QPainter& p) {
                OneLineText::paint(p, titleBox, Qt::AlignHCenter, m_title, font, Qt::black);
            });
    }
    OneLineText::paint(painter, titleBox, Qt::AlignHCenter, m_title, font,
                       EasedValue::mix(VespBrand::mutedText(), VespBrand::text(), bright));

    // Unlike the title, the detail text follows only the lit amount; hovering leaves its colour
    // alone.
    QColor idle = VespBrand::mutedText();
    idle.setAlphaF(static_cast<float>(idleDetailOpacity));
    OneLineText::paint(painter, m_detailItem->rect(), Qt::AlignHCenter, m_detail, detailFont(),
                       EasedValue::mix(idle, VespBrand::lightPurple(), lit));
}

} // namespace vespera
