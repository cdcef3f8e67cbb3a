/*
 * Moves one amount towards a target along an ease-out curve and signals each noticeable change.
 * setTarget() either starts the animation or jumps, and both ways end in setValue(), the one place
 * that stores the amount and emits.
 */
#include "EasedValue.h"

#include "AnimationCurves.h"

#include <QVariantAnimation>
#include <QWidget>
#include <algorithm>

namespace vespera {

EasedValue::EasedValue(QWidget* owner, const QString& name, std::chrono::milliseconds duration,
                       qreal initial)
    : QObject(owner)
    , m_owner(owner)
    , m_animation(new QVariantAnimation(this))
    , m_value(initial)
    , m_target(initial)
{
    m_animation->setObjectName(name);
    m_animation->setDuration(static_cast<int>(duration.count()));
    m_animation->setEasingCurve(AnimationCurves::easeOutCurve());
    connect(m_animation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& v) { setValue(v.toReal()); });
}

void EasedValue::setTarget(qreal target)
{
    // Compared with the target, not the current amount, so repeating a target during a fade
    // doesn't restart it.
    if (qFuzzyCompare(1.0 + target, 1.0 + m_target))
        return;
    m_target = target;
    m_animation->stop();
    if (m_owner == nullptr || !m_owner->isVisible()) {
        setValue(target);
        return;
    }
    // Starting from the present amount lets a fade reversed halfway turn back without a jump.
    m_animation->setStartValue(m_value);
    m_animation->setEndValue(target);
    m_animation->start();
}

QColor EasedValue::mix(const QColor& from, const QColor& to, qreal t)
{
    t = std::clamp(t, 0.0, 1.0);
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    const float fa = a.alphaF();
    const float fb = b.alphaF();
    const auto tf = static_cast<float>(t);
    const float alpha = fa + (fb - fa) * tf;
    if (alpha <= 0.0f)
        return QColor::fromRgbF(0, 0, 0, 0);
    // Weighting by alpha keeps a transparent end from tinting the blend: opaque red to full
    // transparency at t = 0.5 gives alpha 0.5 and red 0.5 / 0.5 = 1, still pure red.
    auto channel = [&](float ca, float cb) {
        const float premultiplied = ca * fa + (cb * fb - ca * fa) * tf;
        return std::clamp(premultiplied / alpha, 0.0f, 1.0f);
    };
    return QColor::fromRgbF(channel(a.redF(), b.redF()), channel(a.greenF(), b.greenF()),
                            channel(a.blueF(), b.blueF()), alpha);
}

void EasedValue::setValue(qreal value)
{
    if (qFuzzyCompare(1.0 + value, 1.0 + m_value))
        return;
    m_value = value;
    emit valueChanged();
}

} // namespace vespera
