#pragma once

#include <QEasingCurve>
#include <QObject>

class QVariantAnimation;
class QWidget;

namespace vespera {

struct AnimationCurve {
    int durationMs;
    QEasingCurve easing;
};

// The panel's animation curves.
//
// Qt has no spring animation, so the panel's spring (response 0.15 s, damping fraction 0.85)
// is approximated by a short cubic ease-out: such a spring overshoots by well under 1 % and
// comes within 1 % of its target after about 0.13 s, which a 150 ms ease-out follows
// closely. The others are the usual cubic Bézier ease curves at their stated durations.
namespace PanelAnimation {
inline constexpr int kSpringDurationMs = 150;
inline constexpr int kZoneChangeDurationMs = 300;
inline constexpr int kDismissDurationMs = 200;

AnimationCurve spring();
// Ease-in-out over 0.3 s: entering or leaving the sub-minimum zone, the marker's colour.
AnimationCurve zoneChange();
// Ease-out over 0.2 s: the automatic-update question going away.
AnimationCurve dismiss();
} // namespace PanelAnimation

// A progress from 0 to 1 that repaints its widget on every frame. Hidden widgets skip the
// animation and land on 1 at once, so a view built and configured off screen shows its
// final state.
class PanelTransition : public QObject {
    Q_OBJECT

public:
    explicit PanelTransition(QWidget& widget);

    void start(const AnimationCurve& curve);
    void finish();
    bool isRunning() const;
    // Eased progress; 1 when no transition runs.
    double progress() const { return m_progress; }

private:
    QWidget& m_widget;
    QVariantAnimation* m_animation;
    double m_progress = 1.0;
};

} // namespace vespera
