#pragma once

#include "FrameTicker.h"
#include "Tween.h"
#include "ui/kit/FocusOutline.h"

#include <QAbstractButton>
#include <QImage>
#include <QLinearGradient>
#include <functional>

namespace vespera {

class PaintedItem;

// A switch of the onboarding: its title, and at the trailing end a capsule track with a
// white knob, the brand gradient when on and flat when off. Only the track is the button.
// The switch holds no value of its own: the owner sets what it shows, and a click runs the
// owner's toggle action. A change of the value slides the knob.
class SplashSwitch : public QAbstractButton, public FocusOutline {
    Q_OBJECT
    Q_PROPERTY(bool on READ isOn WRITE setOn NOTIFY onChanged)
    Q_PROPERTY(double knobPosition READ knobPosition NOTIFY knobPositionChanged)

public:
    static constexpr QSize kTrackSize{44, 26};
    static constexpr qreal kKnobDiameter = 20;
    static constexpr qreal kKnobPadding = 3;
    static constexpr int kTitlePixelSize = 14;
    static constexpr int kSpacing = 8; // the default gap of a row of views
    static constexpr double kSlideDuration = 0.2;
    static constexpr double kPressedOpacity = 0.8;

    SplashSwitch(const QString& title, bool on, std::function<void()> toggle,
                 const FrameTicker::Timing& timing, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    bool isOn() const { return m_on; }
    void setOn(bool on);

    // Where the knob is drawn: 0 at the leading end (off), 1 at the trailing end (on).
    double knobPosition() const { return m_knob; }
    bool isSliding() const;

    QRectF trackRect() const;
    QRectF knobRect() const;
    // The track, which is the button.
    Shape focusOutline() const override;
    // The track's fill as drawn now, leading to trailing across the track.
    QLinearGradient trackGradient() const;

    // What assistive technology reads as the value.
    QString accessibleValue() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void onChanged(bool on);
    void knobPositionChanged();

protected:
    bool hitButton(const QPoint& pos) const override;
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void setKnob(double position);
    void advance();

    QString m_title;
    bool m_on;
    std::function<void()> m_toggle;
    FrameTicker* m_ticker;
    Tween m_slide;
    double m_slideFrom = 0;
    double m_knob;
    PaintedItem* m_titleItem;
    PaintedItem* m_trackItem;
    // The track as drawn fully on, faded in over the off colour while the knob slides.
    QImage m_onTrack;
};

} // namespace vespera
