#pragma once

#include <QAccessibleWidget>

namespace vespera {

class KeycapButton;

// How assistive technology sees a keycap control: one element whose painted parts are
// not children of their own, with the role, value and state the control reports, and
// the control's click as its press (and, for toggles, toggle) action.
class KeycapAccessible : public QAccessibleWidget {
public:
    explicit KeycapAccessible(KeycapButton* button);

    // Registers the factory with Qt's accessibility once; harmless to call again.
    static void install();

    QAccessible::Role role() const override;
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    int childCount() const override;
    QAccessibleInterface* child(int index) const override;
    int indexOfChild(const QAccessibleInterface* child) const override;

    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;

private:
    static QAccessibleInterface* create(const QString& key, QObject* object);
    KeycapButton* button() const;
};

} // namespace vespera
