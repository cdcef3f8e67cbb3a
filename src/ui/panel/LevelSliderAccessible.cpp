/*
 * Gives LevelSlider its own accessible object. The factory hands one out for each LevelSlider Qt
 * asks about; numbers are read straight from the slider, and the spoken words come from its
 * valueText() and valueDescription().
 */
#include "LevelSliderAccessible.h"

#include "LevelSlider.h"

namespace vespera {

LevelSliderAccessible::LevelSliderAccessible(LevelSlider* slider)
    : QAccessibleWidget(slider, QAccessible::Slider)
{}

void LevelSliderAccessible::install()
{
    // A function-local static is initialised on the first call only, so further sliders do not
    // register the factory again.
    static const bool installed = [] {
        QAccessible::installFactory(&LevelSliderAccessible::create);
        return true;
    }();
    Q_UNUSED(installed)
}

QAccessibleInterface* LevelSliderAccessible::create(const QString& key, QObject* object)
{
    Q_UNUSED(key)
    if (auto* slider = qobject_cast<LevelSlider*>(object))
        return new LevelSliderAccessible(slider);
    // Null tells Qt this factory does not handle the object.
    return nullptr;
}

LevelSlider* LevelSliderAccessible::slider() const
{
    return static_cast<LevelSlider*>(widget());
}

void* LevelSliderAccessible::interface_cast(QAccessible::InterfaceType t)
{
    // The cast matters: with two base classes, the value interface lies at a different address
    // from the object, and the caller gets only a void pointer.
    if (t == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface*>(this);
    return QAccessibleWidget::interface_cast(t);
}

QString LevelSliderAccessible::text(QAccessible::Text t) const
{
    switch (t) {
    case QAccessible::Value:
        return slider()->valueText();
    case QAccessible::Description:
        if (const QString zone = slider()->valueDescription(); !zone.isEmpty())
            return zone;
        // An empty description falls through to the widget's ordinary one.
        break;
    default:
        break;
    }
    return QAccessibleWidget::text(t);
}

QVariant LevelSliderAccessible::currentValue() const
{
    return slider()->value();
}

void LevelSliderAccessible::setCurrentValue(const QVariant& value)
{
    // The slider clamps the number to its range, and the thumb snaps without a glide.
    slider()->setValue(value.toInt());
}

QVariant LevelSliderAccessible::maximumValue() const
{
    return slider()->maximum();
}

QVariant LevelSliderAccessible::minimumValue() const
{
    return slider()->minimum();
}

QVariant LevelSliderAccessible::minimumStepSize() const
{
    return slider()->singleStep();
}

} // namespace vespera
