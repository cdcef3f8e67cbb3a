#pragma once

#include "PanelColor.h"
#include "PanelTransition.h"

#include <QWidget>

namespace vespera {

// The tick and its label ("macOS min", or "System min" where the system has no name of its
// own) laid over the brightness slider where the system's own range begins. It covers the slider
// (and a margin around it, for the label) and lets every mouse event through to it.
class SystemMinimumMarker : public QWidget {
    Q_OBJECT

public:
    static constexpr qreal kBarWidth = 2;
    static constexpr qreal kBarHeight = 18;
    static constexpr qreal kBarCornerRadius = 1;
    static constexpr qreal kLabelSpacing = 2;
    static constexpr int kLabelFontSize = 10;
    // The centre sits this far below the slider's middle, under the track.
    static constexpr qreal kCenterBelowMiddle = 10;
    // Room beyond the slider's ends and below it for the label.
    static constexpr int kOverhang = 40;
    SystemMinimumMarker(double fraction, QString label, QWidget* parent = nullptr);

    const QString& label() const { return m_label; }

    // Places the marker over a slider given in the parent's coordinates.
    void coverSlider(const QRect& sliderGeometry);

    void setHighlighted(bool highlighted, bool animated);
    PanelColor color() const { return m_highlighted ? PanelColor::Accent : PanelColor::Secondary; }
    double fraction() const { return m_fraction; }

    // The marker's centre and its tick, in the slider's coordinates.
    QPointF centerInSlider() const;
    QRectF barInSlider() const;
    // The same tick in this widget's coordinates.
    QRectF barRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    qreal stackHeight() const;

    double m_fraction;
    QString m_label;
    QSize m_sliderSize;
    bool m_highlighted = false;
    PanelTransition* m_transition;
};

} // namespace vespera
