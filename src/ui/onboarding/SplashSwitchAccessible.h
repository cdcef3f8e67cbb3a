#pragma once

#include <QAccessibleWidget>

namespace vespera {

class SplashSwitch;

// How assistive technology sees an onboarding switch: a button named by the switch's
// title whose value is "On" or "Off", pressed as a click would.
class SplashSwitchAccessible : public QAccessibleWidget {
public:
    explicit SplashSwitchAccessible(SplashSwitch* control);

    // Registers the factory with Qt's accessibility once; harmless to call again.
    static void install();

    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

private:
    static QAccessibleInterface* create(const QString& key, QObject* object);
    SplashSwitch* control() const;
};

} // namespace vespera
