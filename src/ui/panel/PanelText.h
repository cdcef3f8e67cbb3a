#pragma once

#include "PanelColor.h"
#include "PanelTransition.h"

#include <QFont>
#include <QString>
#include <QWidget>

namespace vespera {

// A line (or, with word wrap, a paragraph) of text painted in a panel colour role. A change
// of text or colour can be animated: a cross-fade, or the numeric roll in which the old
// value moves up and out while the new one comes up from below.
class PanelText : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text NOTIFY textChanged)

public:
    enum class Change { Instant, CrossFade, NumericRoll };

    PanelText(const QString& text, const QFont& font, PanelColor color, QWidget* parent = nullptr);

    QString text() const { return m_current.text; }
    PanelColor color() const { return m_current.color; }

    void setContent(const QString& text, PanelColor color, Change change = Change::Instant,
                    const AnimationCurve& curve = PanelAnimation::spring());
    void setText(const QString& text, Change change = Change::Instant,
                 const AnimationCurve& curve = PanelAnimation::spring());

    // Wrapped text grows downward to fit the width it is given; unwrapped text is elided.
    void setWordWrap(bool wrap);
    bool wordWrap() const { return m_wordWrap; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_wordWrap; }
    int heightForWidth(int width) const override;

signals:
    void textChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct State {
        QString text;
        PanelColor color;
    };
    void paintState(QPainter& painter, const State& state, double opacity, double dy) const;

    State m_current;
    State m_previous;
    Change m_change = Change::Instant;
    bool m_wordWrap = false;
    PanelTransition* m_transition;
};

} // namespace vespera
