#pragma once

#include "ui/kit/KeycapButton.h"

class QFont;

namespace vespera {

class EasedValue;

// A keycap that shows an on/off value held by its owner.
//
// A click does not change what the control shows; it emits toggled() with the negation
// of the shown value, and the control shows the new value once the owner has called
// setOn(). So the control can never disagree with its owner.
class KeycapSwitch : public KeycapButton {
    Q_OBJECT
    Q_PROPERTY(bool on READ isOn WRITE setOn NOTIFY onChanged)

public:
    static constexpr std::chrono::milliseconds kValueAnimationDuration{200};

    bool isOn() const { return m_on; }
    void setOn(bool on);

    QAccessible::Role accessibleRole() const override;
    QString accessibleValue() const override;
    void addAccessibleState(QAccessible::State& state) const override;

signals:
    void onChanged(bool on);
    // The user asked for this value; the owner decides and calls setOn().
    void toggled(bool on);

protected:
    KeycapSwitch(bool dimsWhenDisabled, bool on, QWidget* parent);

    // How far the shown value has faded towards on (0 to 1).
    qreal onAmount() const;
    qreal litAmount() const override;

    // "Off" fades out as "On" fades in, both in `box`.
    void paintWord(QPainter& painter, const QRectF& box, Qt::Alignment alignment, const QFont& font,
                   qreal offOpacity) const;

private:
    bool m_on;
    EasedValue* m_value;
};

} // namespace vespera
