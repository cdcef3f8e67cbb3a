#pragma once

#include <QAccessibleWidget>

namespace vespera {

class LevelSlider;

// How assistive technology sees the brightness slider: a slider whose value reads as the
// panel shows it ("Sub-min 5", "1%", "56%"), not as a bare step number, with the zone
// the level is in as its description.
class LevelSliderAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit LevelSliderAccessible(LevelSlider* slider);

    // Registers the factory with Qt's accessibility once; harmless to call again.
    static void install();

    void* interface_cast(QAccessible::InterfaceType t) override;
    QString text(QAccessible::Text t) const override;

    QVariant currentValue() const override;
    void setCurrentValue(const QVariant& value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

private:
    static QAccessibleInterface* create(const QString& key, QObject* object);
    LevelSlider* slider() const;
};

} // namespace vespera
