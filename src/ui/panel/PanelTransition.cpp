#include "PanelTransition.h"

#include "ui/kit/AnimationCurves.h"

#include <QVariantAnimation>
#include <QWidget>

namespace vespera {

namespace PanelAnimation {
AnimationCurve spring()
{
    return {kSpringDurationMs, QEasingCurve(QEasingCurve::OutCubic)};
}
AnimationCurve zoneChange()
{
    return {kZoneChangeDurationMs, AnimationCurves::easeInOutCurve()};
}
AnimationCurve dismiss()
{
    return {kDismissDurationMs, AnimationCurves::easeOutCurve()};
}
} // namespace PanelAnimation

PanelTransition::PanelTransition(QWidget& widget)
    : QObject(&widget)
    , m_widget(widget)
    , m_animation(new QVariantAnimation(this))
{
    m_animation->setStartValue(0.0);
    m_animation->setEndValue(1.0);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_progress = value.toDouble();
        m_widget.update();
    });
    connect(m_animation, &QVariantAnimation::finished, this, [this] {
        m_progress = 1.0;
        m_widget.update();
    });
}

void PanelTransition::start(const AnimationCurve& curve)
{
    // Stopping a run midway does not emit finished() from the animation, so a restart reports only
    // the end of the new run.
    m_animation->stop();
    if (!m_widget.isVisible() || curve.durationMs <= 0) {
        finish();
        return;
    }
    m_progress = 0.0;
    m_animation->setDuration(curve.durationMs);
    m_animation->setEasingCurve(curve.easing);
    m_animation->start();
    m_widget.update();
}

void PanelTransition::finish()
{
    m_animation->stop();
    m_progress = 1.0;
    m_widget.update();
}

bool PanelTransition::isRunning() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

} // namespace vespera
