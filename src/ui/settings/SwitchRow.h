#pragma once

#include "KeycapSwitch.h"

#include <optional>

class QVBoxLayout;

namespace vespera {

class PaintedItem;

// A settings row: a title (and optional detail) on the leading side and a small
// "On"/"Off" key on the trailing side. The whole row is the button. The owner holds
// the value.
class SwitchRow : public KeycapSwitch {
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle)

public:
    static constexpr int kSpacing = 12;
    static constexpr int kMinimumGap = 8;
    static constexpr int kTextSpacing = 2;
    static constexpr int kTitlePixelSize = 13;
    static constexpr int kDetailPixelSize = 12;
    static constexpr QSize kKeySize{52, 30};
    static constexpr int kWordPixelSize = 11;
    static constexpr qreal kOffWordOpacity = 0.80;

    SwitchRow(const QString& title, const std::optional<QString>& detail, bool on = false,
              QWidget* parent = nullptr);
    ~SwitchRow() override;

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    std::optional<QString> detail() const { return m_detail; }
    void setDetail(const std::optional<QString>& detail);

    // The small key.
    QRectF keycapRect() const override;

protected:
    void paintLabel(QPainter& painter) override;
    QPainterPath clickableArea() const override;

private:
    void updateHints();

    QString m_title;
    std::optional<QString> m_detail;
    PaintedItem* m_titleItem;
    PaintedItem* m_detailItem;
    PaintedItem* m_keyItem;
    QVBoxLayout* m_text;
};

} // namespace vespera
