#pragma once

#include <QColor>
#include <QObject>
#include <chrono>

class QVariantAnimation;
class QWidget;

namespace vespera {

// One eased amount between 0 and 1 that follows a target: the visual weight of a state
// (hovered, lit, on) while it fades in or out. A change of the target animates every
// visual change it causes over one ease-out curve. While the owner is not visible the
// amount jumps, since nobody would see the fade. The curve is the standard ease-out.
class EasedValue : public QObject {
    Q_OBJECT

public:
    // The animation is a child of this object, named `name`, so it can be found with
    // owner->findChild<QVariantAnimation*>(name).
    EasedValue(QWidget* owner, const QString& name, std::chrono::milliseconds duration,
               qreal initial = 0.0);

    qreal value() const { return m_value; }
    qreal target() const { return m_target; }
    void setTarget(qreal target);

    // Premultiplied blend of two colours: t = 0 gives `from`, t = 1 gives `to`.
    static QColor mix(const QColor& from, const QColor& to, qreal t);

signals:
    void valueChanged();

private:
    void setValue(qreal value);

    QWidget* m_owner;
    QVariantAnimation* m_animation;
    qreal m_value;
    qreal m_target;
};

} // namespace vespera
