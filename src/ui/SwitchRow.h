#pragma once

#include "KeycapButton.h"

#include <optional>

class QVBoxLayout;

namespace vespera {

class EasedValue;
class PaintedItem;

// A settings row: a title (and optional detail) on the leading side and a small
// "On"/"Off" key on the trailing side. The whole row is the button.
//
// The owner holds the value. A click does not change what the row shows; it emits
// toggled() with the negation of the shown value, and the row shows the new value once
// the owner has called setOn(). So the row can never disagree with its owner.
class SwitchRow : public KeycapButton {
    Q_OBJECT
    Q_PROPERTY(bool on READ isOn WRITE setOn NOTIFY onChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle)

public:
    static constexpr int spacing = 12;
    static constexpr int minimumGap = 8;
    static constexpr int textSpacing = 2;
    static constexpr int titlePixelSize = 13;
    static constexpr int detailPixelSize = 12;
    static constexpr QSize keySize{52, 30};
    static constexpr int wordPixelSize = 11;
    static constexpr qreal offWordOpacity = 0.80;
    static constexpr std::chrono::milliseconds valueAnimationDuration{200};

    SwitchRow(const QString& title, const std::optional<QString>& detail, bool on = false,
              QWidget* parent = nullptr);
    ~SwitchRow() override;

    bool isOn() const { return m_on; }
    void setOn(bool on);
    QString title() const { return m_title; }
    void setTitle(const QString& title);
    std::optional<QString> detail() const { return m_detail; }
    void setDetail(const std::optional<QString>& detail);

    // The small key.
    QRectF keycapRect() const override;

    QAccessible::Role accessibleRole() const override;
    QString accessibleValue() const override;
    void addAccessibleState(QAccessible::State& state) const override;

signals:
    void onChanged(bool on);
    // The user asked for this value; the owner decides and calls setOn().
    void toggled(bool on);

protected:
    void paintLabel(QPainter& painter) override;
    qreal litAmount() const override;
    QPainterPath clickableArea() const override;

private:
    void updateHints();

    QString m_title;
    std::optional<QString> m_detail;
    bool m_on;
    EasedValue* m_value;
    PaintedItem* m_titleItem;
    PaintedItem* m_detailItem;
    PaintedItem* m_keyItem;
    QVBoxLayout* m_text;
};

} // namespace vespera
