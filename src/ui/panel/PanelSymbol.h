#pragma once

#include "PanelColor.h"
#include "PanelTransition.h"
#include "ui/kit/Symbols.h"

#include <QString>
#include <QWidget>

namespace vespera {

// One named symbol at a point size, painted in a panel colour role. A change of symbol or
// colour can be animated as a replacement: the old symbol shrinks and fades while the new
// one grows in.
class PanelSymbol : public QWidget {
    Q_OBJECT

public:
    PanelSymbol(const QString& name, qreal pointSize, PanelColor color,
                Symbols::Weight weight = Symbols::Weight::Regular, QWidget* parent = nullptr);

    QString name() const { return m_current.name; }
    PanelColor color() const { return m_current.color; }
    void setContent(const QString& name, PanelColor color, bool animated = false,
                    const AnimationCurve& curve = PanelAnimation::zoneChange());

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct State {
        QString name;
        PanelColor color;
    };
    void paintState(QPainter& painter, const State& state, double opacity, double scale) const;

    qreal m_pointSize;
    Symbols::Weight m_weight;
    State m_current;
    State m_previous;
    PanelTransition* m_transition;
};

} // namespace vespera
