#pragma once

#include "engine/BrightnessBackend.h"
#include "platform/IORegistry.h"

#include <QStringList>
#include <mutex>

namespace vespera {

// A read-only window on the keyboard backlight driver's registry entry: its live PWM
// "high-period" and its property table. Nothing is ever written to the driver.
class IOKitPWMBackend final : public BrightnessBackend {
public:
    static constexpr quint32 kTotalPeriod = 960;

    explicit IOKitPWMBackend(platform::IORegistry& registry);
    ~IOKitPWMBackend() override;

    QString name() const override;
    bool isAvailable() const override;

    // The live reading, limited to 0..kTotalPeriod; none when absent or not an integer.
    std::optional<qint64> readHighPeriod() override;
    std::optional<QVariantMap> dumpProperties() override;

    // A read-only backend refuses to set anything.
    void setBrightness(float brightness, qint64 fadeSpeed) override;
    void setAutoBrightness(bool enabled) override;
    void setIdleDimmingSuspended(bool suspended) override;
    double idleDimTime() override { return 0; }

    // What the driver lookup found; informational only.
    bool usesConnection() const { return m_useConnection; }
    std::optional<QString> workingPropertyKey() const { return m_workingPropertyKey; }

    // Candidate names of a brightness property, in order of preference.
    static const QStringList& propertyKeys();

private:
    void findService();
    void probePropertyKeys();
    // The entry's whole property table, or none. Needs the lock (or construction).
    std::optional<QVariantMap> copyProperties() const;

    platform::IORegistry& m_registry;
    mutable std::mutex m_lock;
    platform::IOObject m_service = 0;
    platform::IOObject m_connection = 0;
    bool m_useConnection = false;
    std::optional<QString> m_workingPropertyKey;
};

} // namespace vespera
