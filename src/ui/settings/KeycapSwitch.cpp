/*
 * Keeps an on/off value in two forms: m_on flips at once in setOn(), and an eased number between 0
 * and 1 follows it. Accessibility reads the first and painting the second, so during a fade a
 * screen reader already gets the new value. Clicks leave through toggled(), and the loop closes
 * when the owner calls setOn().
 */
#include "KeycapSwitch.h"

#include "ui/kit/EasedValue.h"
#include "ui/kit/OneLineText.h"
#include "ui/kit/VespBrand.h"

#include <QPainter>

namespace vespera {

KeycapSwitch::KeycapSwitch(bool dimsWhenDisabled, bool on, QWidget* parent)
    : KeycapButton(dimsWhenDisabled, parent)
    , m_on(on)
    , m_value(new EasedValue(this, QStringLiteral("valueAnimation"), kValueAnimationDuration,
                             on ? 1.0 : 0.0))
{
    connect(m_value, &EasedValue::valueChanged, this, qOverload<>(&QWidget::update));
    connect(this, &KeycapButton::clicked, this, [this] { emit toggled(!m_on); });
}

void KeycapSwitch::setOn(bool on)
{
    // Repeating the current value starts no fade and emits nothing.
    if (on == m_on)
        return;
    m_on = on;
    m_value->setTarget(on ? 1.0 : 0.0);
    update();
    QAccessible::State changed;
    // Marks which flag changed, not its new value, so it is true when switching off too.
    changed.checked = true;
    notifyAccessibleChange(changed);
    emit onChanged(on);
}

qreal KeycapSwitch::onAmount() const
{
    return m_value->value();
}

qreal KeycapSwitch::litAmount() const
{
    return onAmount();
}

QAccessible::Role KeycapSwitch::accessibleRole() const
{
    return QAccessible::Button;
}

QString KeycapSwitch::accessibleValue() const
{
    return m_on ? tr("On") : tr("Off");
}

void KeycapSwitch::addAccessibleState(QAccessible::State& state) const
{
    state.checkable = true;
    state.checked = m_on;
}

void KeycapSwitch::paintWord(QPainter& painter, const QRectF& box, Qt::Alignment alignment,
                             const QFont& font, qreal offOpacity) const
{
    // The words are cut, never shrunk.
    constexpr qreal noShrink = 1.0;
    // At 0.25, "Off" is drawn at 0.75 of the painter's opacity and "On" at 0.25; at rest a single
    // word is drawn.
    const qreal on = m_value->value();
    const qreal base = painter.opacity();
    if (on < 1) {
        QColor off = VespBrand::mutedText();
        off.setAlphaF(static_cast<float>(offOpacity));
        painter.setOpacity(base * (1 - on));
        OneLineText::paint(painter, box, alignment, tr("Off"), font, off, noShrink);
    }
    if (on > 0) {
        painter.setOpacity(base * on);
        OneLineText::paint(painter, box, alignment, tr("On"), font, VespBrand::lightPurple(),
                           noShrink);
    }
    painter.setOpacity(base);
}

} // namespace vespera
