/*
 * Answers Qt's accessibility queries about a keycap button by asking the button itself, and
 * carries out actions through its click(). install() registers create() as a factory, which wraps
 * only objects that are keycap buttons.
 */
#include "KeycapAccessible.h"

#include "KeycapButton.h"

namespace vespera {

KeycapAccessible::KeycapAccessible(KeycapButton* button)
    : QAccessibleWidget(button, QAccessible::Button)
{}

void KeycapAccessible::install()
{
    // A function-local static is initialised once, so creating many buttons still registers a
    // single factory.
    static const bool installed = [] {
        QAccessible::installFactory(&KeycapAccessible::create);
        return true;
    }();
    Q_UNUSED(installed)
}

QAccessibleInterface* KeycapAccessible::create(const QString& key, QObject* object)
{
    Q_UNUSED(key)
    if (auto* button = qobject_cast<KeycapButton*>(object))
        return new KeycapAccessible(button);
    // Null tells Qt this factory does not handle the object, so others can be tried.
    return nullptr;
}

KeycapButton* KeycapAccessible::button() const
{
    // The constructor accepts only a KeycapButton, which makes the unchecked cast valid.
    return static_cast<KeycapButton*>(widget());
}

QAccessible::Role KeycapAccessible::role() const
{
    return button()->accessibleRole();
}

QString KeycapAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return button()->accessibleValue();
    return QAccessibleWidget::text(t);
}

QAccessible::State KeycapAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    // Runs after the base state is filled in, so the control can add to it or override it.
    button()->addAccessibleState(s);
    return s;
}

int KeycapAccessible::childCount() const
{
    return 0;
}

QAccessibleInterface* KeycapAccessible::child(int index) const
{
    Q_UNUSED(index)
    return nullptr;
}

int KeycapAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    Q_UNUSED(child)
    return -1;
}

QStringList KeycapAccessible::actionNames() const
{
    QAccessible::State s = state();
    QStringList names{pressAction()};
    // Toggle is offered only if the control marked itself checkable in addAccessibleState().
    if (s.checkable)
        names << toggleAction();
    return names;
}

void KeycapAccessible::doAction(const QString& actionName)
{
    // Both names lead to the same click, which does nothing while the button is disabled; other
    // names are ignored.
    if (actionName == pressAction() || actionName == toggleAction())
        button()->click();
}

} // namespace vespera
