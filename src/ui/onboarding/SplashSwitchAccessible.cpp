/*
 * Answers Qt's accessibility queries for a SplashSwitch, reading title and value from the control
 * at each call so that no copy can go stale. install() hands create() to Qt, which calls it for an
 * object whose interface it needs.
 */
#include "SplashSwitchAccessible.h"

#include "SplashSwitch.h"

namespace vespera {

SplashSwitchAccessible::SplashSwitchAccessible(SplashSwitch* control)
    : QAccessibleWidget(control, QAccessible::Button)
{}

void SplashSwitchAccessible::install()
{
    static const bool installed = [] {
        QAccessible::installFactory(&SplashSwitchAccessible::create);
        return true;
    }();
    Q_UNUSED(installed)
}

QAccessibleInterface* SplashSwitchAccessible::create(const QString& key, QObject* object)
{
    Q_UNUSED(key)
    if (auto* control = qobject_cast<SplashSwitch*>(object))
        return new SplashSwitchAccessible(control);
    // Null tells Qt that this factory does not handle the object.
    return nullptr;
}

SplashSwitch* SplashSwitchAccessible::control() const
{
    // The cast holds because the constructor accepts only a SplashSwitch.
    return static_cast<SplashSwitch*>(widget());
}

QString SplashSwitchAccessible::text(QAccessible::Text t) const
{
    switch (t) {
    case QAccessible::Name:
        return control()->title();
    case QAccessible::Value:
        return control()->accessibleValue();
    default:
        return QAccessibleWidget::text(t);
    }
}

QStringList SplashSwitchAccessible::actionNames() const
{
    return {pressAction()};
}

void SplashSwitchAccessible::doAction(const QString& actionName)
{
    if (actionName == pressAction() && control()->isEnabled())
        control()->click();
}

} // namespace vespera
