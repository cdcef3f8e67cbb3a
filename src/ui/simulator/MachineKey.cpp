/*
 * Builds a key from two laid-out text items and one eased value, and paints both texts itself
 * instead of using child labels. A change of text goes through updateHints, which measures it,
 * resizes the items and tells accessibility, while a change of the lit state starts an animation
 * whose steps repaint the key. Widths set aside by reserve are kept as lower bounds, so later
 * texts within them leave the key's minimum width alone. The measuring and the painting must use
 * the same two fonts, or the text would not fit its item.
 */
#include "MachineKey.h"

#include "ui/kit/EasedValue.h"
#include "ui/kit/KeyLabel.h"
#include "ui/kit/KeycapShape.h"
#include "ui/kit/OneLineText.h"
#include "ui/kit/PaintedItem.h"

#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>

namespace vespera {

namespace {

QFont titleFont()
{
    return OneLineText::systemFont(MachineKey::kTitlePixelSize, QFont::DemiBold);
}

QFont detailFont()
{
    return OneLineText::systemFont(MachineKey::kDetailPixelSize, QFont::Medium);
}

} // namespace

MachineKey::MachineKey(const QString& title, const QString& detail, std::function<void()> action,
                       QWidget* parent)
    : KeycapButton(true, parent)
    , m_title(title)
    , m_detail(detail)
    , m_action(std::move(action))
    , m_litValue(new EasedValue(this, QStringLiteral("litAnimation"), kLitAnimationDuration))
    , m_titleItem(new PaintedItem(QSize(), Qt::Horizontal))
    , m_detailItem(new PaintedItem(QSize(), Qt::Horizontal))
{
    // The stretch above and the one below share spare height equally, which keeps the two lines
    // centred when the key is taller than its text.
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(kHorizontalPadding, kVerticalPadding, kHorizontalPadding,
                              kVerticalPadding);
    stack->setSpacing(kSpacing);
    stack->addStretch();
    stack->addItem(m_titleItem);
    stack->addItem(m_detailItem);
    stack->addStretch();
    m_titleItem->setMinimumWidth(0);
    m_detailItem->setMinimumWidth(0);

    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    connect(m_litValue, &EasedValue::valueChanged, this, qOverload<>(&QWidget::update));
    connect(this, &KeycapButton::clicked, this, [this] {
        // An empty std::function throws when called, so a key built without an action must be
        // tested here.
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
    // The flag flips at once while the eased value follows over 150 ms. Accessibility reads the
    // flag and painting reads the eased value, so the two differ during the animation.
    m_litValue->setTarget(lit ? 1.0 : 0.0);
    update();
    QAccessible::State changed;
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

void MachineKey::reserve(const QStringList& titles, const QStringList& details)
{
    // The maxima only grow: a second call can widen the key but does not take back room reserved
    // earlier.
    for (const QString& t : titles)
        m_reservedTitleWidth =
            std::max(m_reservedTitleWidth, OneLineText::naturalSize(t, titleFont()).width());
    for (const QString& d : details)
        m_reservedDetailWidth =
            std::max(m_reservedDetailWidth, OneLineText::naturalSize(d, detailFont()).width());
    updateHints();
}

void MachineKey::updateHints()
{
    QSizeF title = OneLineText::naturalSize(m_title, titleFont());
    QSizeF detail = OneLineText::naturalSize(m_detail, detailFont());
    title.setWidth(std::max(title.width(), m_reservedTitleWidth));
    detail.setWidth(std::max(detail.width(), m_reservedDetailWidth));
    m_titleItem->setSizeHint(title);
    m_detailItem->setSizeHint(detail);
    // Never narrower than its widest text: a key is cut by nothing.
    m_titleItem->setMinimumWidth(static_cast<int>(std::ceil(title.width())));
    // The minimum is a whole number, so it is rounded up: a text 71.2 wide gets 72, where a plain
    // cast would give 71 and cut it.
    m_detailItem->setMinimumWidth(static_cast<int>(std::ceil(detail.width())));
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

    // Combines both amounts so that either one alone can reach full brightness and the sum cannot
    // pass 1: lit 0.5 with hover 0.5 gives 1 - 0.5 * 0.5 = 0.75.
    const qreal bright = 1 - (1 - lit) * (1 - hover);
    KeyLabel::paintTitle(painter, m_titleItem->rect(), Qt::AlignHCenter, m_title, titleFont(), lit,
                         bright);
    KeyLabel::paintDetail(painter, m_detailItem->rect(), m_detail, detailFont(), lit);
}

} // namespace vespera
