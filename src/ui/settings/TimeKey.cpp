/*
 * Draws a choice as a keycap whose light follows an eased selection value, with a title and an
 * optional detail centred on it. The selected flag changes at once, while the painted state glides
 * after it. A click runs the stored action and leaves the selection alone. Text changes pass
 * through updateHints(), which keeps the layout and the accessible name in step.
 */
#include "TimeKey.h"

#include "ui/kit/EasedValue.h"
#include "ui/kit/KeyLabel.h"
#include "ui/kit/KeycapShape.h"
#include "ui/kit/OneLineText.h"
#include "ui/kit/PaintedItem.h"

#include <QPainter>
#include <QVBoxLayout>
#include <utility>

namespace vespera {

namespace {

QFont titleFont()
{
    return OneLineText::systemFont(TimeKey::kTitlePixelSize, QFont::DemiBold);
}

QFont detailFont()
{
    return OneLineText::systemFont(TimeKey::kDetailPixelSize, QFont::Medium);
}

} // namespace

TimeKey::TimeKey(const QString& title, const std::optional<QString>& detail, bool selected,
                 std::function<void()> action, QWidget* parent)
    : KeycapButton(false, parent)
    , m_title(title)
    , m_detail(detail)
    , m_selected(selected)
    , m_action(std::move(action))
    , m_selection(new EasedValue(this, QStringLiteral("selectionAnimation"),
                                 kSelectionAnimationDuration, selected ? 1.0 : 0.0))
    , m_titleItem(new PaintedItem(QSize(), Qt::Horizontal))
    , m_detailItem(new PaintedItem(QSize(), Qt::Horizontal))
    , m_stack(new QVBoxLayout(this))
{
    // The lines are centred in whatever height the key is given, plus fixed padding.
    m_stack->setContentsMargins(0, kVerticalPadding, 0, kVerticalPadding);
    m_stack->setSpacing(kSpacing);
    // Equal stretches above and below the lines keep them in the middle, with or without a detail.
    m_stack->addStretch();
    m_stack->addItem(m_titleItem);
    m_stack->addStretch();
    m_titleItem->setMinimumWidth(0);
    m_detailItem->setMinimumWidth(0);

    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    connect(m_selection, &EasedValue::valueChanged, this, qOverload<>(&QWidget::update));
    // The action is looked up at the moment of the click, so setAction() needs no new connection.
    // An empty action makes the click do nothing here.
    connect(this, &KeycapButton::clicked, this, [this] {
        if (m_action)
            m_action();
    });
    updateHints();
}

// The layout deletes the items it holds; a detail item that is not in it has no other owner than
// this key.
TimeKey::~TimeKey()
{
    if (m_stack->indexOf(m_detailItem) < 0)
        delete m_detailItem;
}

void TimeKey::setSelected(bool selected)
{
    // Stops here for the same value, so neither the animation nor the signal starts again.
    if (selected == m_selected)
        return;
    m_selected = selected;
    m_selection->setTarget(selected ? 1.0 : 0.0);
    update();
    QAccessible::State changed;
    // Tells which flag changed, not its new value, so it is true for a deselected key as well. The
    // value itself comes from addAccessibleState().
    changed.selected = true;
    notifyAccessibleChange(changed);
    emit selectedChanged(selected);
}

void TimeKey::setTitle(const QString& title)
{
    if (title == m_title)
        return;
    m_title = title;
    updateHints();
}

void TimeKey::setDetail(const std::optional<QString>& detail)
{
    if (detail == m_detail)
        return;
    m_detail = detail;
    updateHints();
}

void TimeKey::setAction(std::function<void()> action)
{
    m_action = std::move(action);
}

void TimeKey::updateHints()
{
    m_titleItem->setSizeHint(OneLineText::naturalSize(m_title, titleFont()));
    const int detailIndex = m_stack->indexOf(m_detailItem);
    if (m_detail) {
        m_detailItem->setSizeHint(OneLineText::naturalSize(*m_detail, detailFont()));
        // The detail goes between the title and the lower stretch. The items are stretch 0, title
        // 1, stretch 2, so it is inserted at 2 and the stretch moves to 3.
        if (detailIndex < 0)
            m_stack->insertItem(m_stack->indexOf(m_titleItem) + 1, m_detailItem);
    } else if (detailIndex >= 0) {
        m_stack->removeItem(m_detailItem);
    }
    // The detail is painted and not a widget of its own, so it is joined to the name: "A" and "B"
    // are announced as "A, B".
    setAccessibleName(m_detail ? m_title + QStringLiteral(", ") + *m_detail : m_title);
    relayout();
}

qreal TimeKey::litAmount() const
{
    // The eased value and not m_selected, so the light fades with the painted key.
    return m_selection->value();
}

void TimeKey::addAccessibleState(QAccessible::State& state) const
{
    state.selected = m_selected;
}

void TimeKey::paintLabel(QPainter& painter)
{
    const qreal selected = m_selection->value();
    const qreal hover = hoverAmount();
    KeycapShape(selected, hover).paint(painter, keycapRect());

    // Bright while selected or hovered: the title takes whichever weighs more.
    const qreal bright = 1 - (1 - selected) * (1 - hover);
    // The two amounts add up without passing 1: at 0.5 selected and 0.5 hovered, bright is 1 - 0.5
    // * 0.5 = 0.75, and either one at 1 gives 1. This avoids a jump when a hovered key becomes
    // selected.
    KeyLabel::paintTitle(painter, m_titleItem->rect(), Qt::AlignHCenter, m_title, titleFont(),
                         selected, bright);
    if (m_detail)
        KeyLabel::paintDetail(painter, m_detailItem->rect(), *m_detail, detailFont(), selected);
}

} // namespace vespera
