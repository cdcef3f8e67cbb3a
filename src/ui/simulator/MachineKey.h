#pragma once

#include "ui/kit/KeycapButton.h"

#include <QStringList>
#include <functional>

class QVBoxLayout;

namespace vespera {

class EasedValue;
class PaintedItem;

// A key of the simulated Mac's controls: a title over a line that tells the state, lit
// while its state is on (a repeat that runs, a keyboard that is attached). A click runs
// its action; the owner sets what the key shows. Dimmed while its action is not possible.
class MachineKey : public KeycapButton {
    Q_OBJECT
    Q_PROPERTY(bool lit READ isLit WRITE setLit NOTIFY litChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(QString detail READ detail WRITE setDetail)

public:
    static constexpr int kVerticalPadding = 8;
    static constexpr int kHorizontalPadding = 8;
    static constexpr int kSpacing = 2;
    static constexpr int kTitlePixelSize = 12;
    static constexpr int kDetailPixelSize = 10;
    static constexpr std::chrono::milliseconds kLitAnimationDuration{150};

    MachineKey(const QString& title, const QString& detail, std::function<void()> action,
               QWidget* parent = nullptr);

    bool isLit() const { return m_lit; }
    void setLit(bool lit);
    QString title() const { return m_title; }
    void setTitle(const QString& title);
    QString detail() const { return m_detail; }
    void setDetail(const QString& detail);
    // Makes room for texts the key may show later, so that no text it switches to is cut.
    void reserve(const QStringList& titles, const QStringList& details);

    void addAccessibleState(QAccessible::State& state) const override;

signals:
    void litChanged(bool lit);

protected:
    void paintLabel(QPainter& painter) override;
    qreal litAmount() const override;

private:
    void updateHints();

    QString m_title;
    QString m_detail;
    qreal m_reservedTitleWidth = 0;
    qreal m_reservedDetailWidth = 0;
    bool m_lit = false;
    std::function<void()> m_action;
    EasedValue* m_litValue;
    PaintedItem* m_titleItem;
    PaintedItem* m_detailItem;
};

} // namespace vespera
