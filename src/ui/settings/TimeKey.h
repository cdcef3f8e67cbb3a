#pragma once

#include "ui/kit/KeycapButton.h"

#include <functional>
#include <optional>

class QVBoxLayout;

namespace vespera {

class EasedValue;
class PaintedItem;

// One choice in a row of choices: a title and an optional detail line on a key that is
// lit while selected. A click only runs the action; the key never selects itself, the
// owner passes the new selection with setSelected().
class TimeKey : public KeycapButton {
    Q_OBJECT
    Q_PROPERTY(bool selected READ isSelected WRITE setSelected NOTIFY selectedChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle)

public:
    static constexpr int kVerticalPadding = 9;
    static constexpr int kSpacing = 2;
    static constexpr int kTitlePixelSize = 12;
    static constexpr int kDetailPixelSize = 10;
    static constexpr std::chrono::milliseconds kSelectionAnimationDuration{150};

    TimeKey(const QString& title, const std::optional<QString>& detail, bool selected,
            std::function<void()> action, QWidget* parent = nullptr);
    ~TimeKey() override;

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    QString title() const { return m_title; }
    void setTitle(const QString& title);
    std::optional<QString> detail() const { return m_detail; }
    void setDetail(const std::optional<QString>& detail);
    void setAction(std::function<void()> action);

    void addAccessibleState(QAccessible::State& state) const override;

signals:
    void selectedChanged(bool selected);

protected:
    void paintLabel(QPainter& painter) override;
    qreal litAmount() const override;

private:
    void updateHints();

    QString m_title;
    std::optional<QString> m_detail;
    bool m_selected;
    std::function<void()> m_action;
    EasedValue* m_selection;
    PaintedItem* m_titleItem;
    PaintedItem* m_detailItem;
    QVBoxLayout* m_stack;
};

} // namespace vespera
