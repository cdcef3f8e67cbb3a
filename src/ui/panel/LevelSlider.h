#pragma once

#include "PanelColor.h"
#include "PanelTransition.h"

#include <QAbstractSlider>
#include <QString>
#include <functional>

class QVariantAnimation;

namespace vespera {

// A horizontal slider over whole steps 0 to maximum: a thin track, filled in the tint up to
// a round thumb. Clicking the track jumps there; dragging moves step by step.
class LevelSlider : public QAbstractSlider {
    Q_OBJECT

public:
    static constexpr int kControlHeight = 21;
    // The thumb's centre travels from kThumbInset to width - kThumbInset.
    static constexpr qreal kThumbInset = 10.5;
    static constexpr qreal kThumbDiameter = 19;
    static constexpr qreal kTrackHeight = 4;
    static constexpr qreal kTrackEndInset = 2;
    static constexpr int kMinimumWidth = 80;

    explicit LevelSlider(int maximum, QWidget* parent = nullptr);

    void setTint(PanelColor tint);
    PanelColor tint() const { return m_tint; }

    // The words for a value, as assistive technology reads it, and what the value means;
    // without them, the number and no description.
    using Words = std::function<QString(int value)>;
    void setValueWords(Words text, Words description);
    QString valueText() const;
    QString valueDescription() const;

    // Moves to value at once; the thumb glides there along curve.
    void setValueAnimated(int value, const AnimationCurve& curve);

    // Where the thumb's centre stands for a value, and the step nearest to an x position.
    qreal thumbCenterX(qreal value) const;
    int valueAt(qreal x) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void sliderChange(SliderChange change) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The focus ring shows only for focus reached with the keyboard.
    bool m_showsFocusRing = false;
    PanelColor m_tint = PanelColor::Accent;
    qreal m_shownPosition = 0;
    bool m_glideNextChange = false;
    AnimationCurve m_glideCurve = PanelAnimation::spring();
    QVariantAnimation* m_glide;
    Words m_valueText;
    Words m_valueDescription;
};

} // namespace vespera
