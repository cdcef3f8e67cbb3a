#pragma once

#include <QString>
#include <QVariantMap>
#include <QtGlobal>
#include <optional>

namespace vespera {

// What the two ways to the keyboard backlight have in common: one sets brightness through
// the system's brightness service, the other only reads the driver's PWM state. Each
// implements the half it cannot do as a refusal (setters throw, reads answer none), so the
// contract stays honest. Callers hold the backends by their concrete types.
class BrightnessBackend {
public:
    virtual ~BrightnessBackend() = default;

    virtual QString name() const = 0;
    virtual bool isAvailable() const = 0;

    // Each setter throws BrightnessError.
    virtual void setBrightness(float brightness, qint64 fadeSpeed) = 0;
    virtual void setAutoBrightness(bool enabled) = 0;
    virtual void setIdleDimmingSuspended(bool suspended) = 0;
    // Seconds, never negative; 0 when unknown.
    virtual double idleDimTime() = 0;
    virtual std::optional<qint64> readHighPeriod() = 0;
    virtual std::optional<QVariantMap> dumpProperties() = 0;

protected:
    BrightnessBackend() = default;
    BrightnessBackend(const BrightnessBackend&) = delete;
    BrightnessBackend& operator=(const BrightnessBackend&) = delete;
};

} // namespace vespera
