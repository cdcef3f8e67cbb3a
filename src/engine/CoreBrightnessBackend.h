#pragma once

#include "engine/BrightnessBackend.h"
#include "platform/BrightnessFramework.h"

#include <functional>
#include <memory>
#include <mutex>

namespace vespera {

// Sets the keyboard brightness through the system's private brightness framework, loaded at
// run time. Missing pieces make the backend unavailable, never a failure of construction.
// Every public operation holds the lock, so messages to the client never overlap.
class CoreBrightnessBackend final : public BrightnessBackend {
public:
    static constexpr const char* kFrameworkPath =
        "/System/Library/PrivateFrameworks/CoreBrightness.framework/CoreBrightness";
    static constexpr const char* kClientClassName = "KeyboardBrightnessClient";
    static constexpr const char* kIdleDimTimeKey = "KeyboardBacklightIdleDimTime";

    explicit CoreBrightnessBackend(platform::DynamicLoader& loader);
    ~CoreBrightnessBackend() override;

    QString name() const override;
    bool isAvailable() const override;
    // True when the client understands the fading set. Without it every brightness is a jump,
    // and the timed levels below the system minimum cannot be made.
    bool canFade() const;

    void setBrightness(float brightness, qint64 fadeSpeed) override;
    void setAutoBrightness(bool enabled) override;
    void setIdleDimmingSuspended(bool suspended) override;
    double idleDimTime() override;
    // The handler may run on any thread; it is kept for the life of the framework's client.
    void observeIdleDimTime(std::function<void(double)> handler);

    // This backend does not read the driver.
    std::optional<qint64> readHighPeriod() override { return std::nullopt; }
    std::optional<QVariantMap> dumpProperties() override { return std::nullopt; }

private:
    void loadFramework(platform::DynamicLoader& loader);
    // Both need the lock held.
    bool hasClientAndKeyboard() const { return m_client && m_keyboardID; }
    void requireClient() const;

    mutable std::mutex m_lock;
    std::unique_ptr<platform::KeyboardBrightnessClient> m_client;
    std::optional<quint64> m_keyboardID;
    std::unique_ptr<platform::DynamicFramework> m_frameworkHandle;
};

} // namespace vespera
