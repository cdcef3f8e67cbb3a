#pragma once

#include "platform/BrightnessFramework.h"
#include "platform/mac/bridge/MacBridge.h"

namespace vespera::platform::mac {

// One instance of the framework's client class, released when destroyed. A message the
// client does not answer is not sent: the call then gives nil, false or 0.
class MacKeyboardBrightnessClient final : public KeyboardBrightnessClient {
public:
    explicit MacKeyboardBrightnessClient(VespClientRef client);
    ~MacKeyboardBrightnessClient() override;
    MacKeyboardBrightnessClient(const MacKeyboardBrightnessClient&) = delete;
    MacKeyboardBrightnessClient& operator=(const MacKeyboardBrightnessClient&) = delete;

    bool respondsToSelector(std::string_view selector) const override;
    QVariant copyKeyboardBacklightIDs() override;
    bool setBrightnessFadeSpeed(float brightness, qint64 fadeSpeed, bool commit,
                                quint64 keyboard) override;
    void setBrightness(float brightness, quint64 keyboard) override;
    float brightnessForKeyboard(quint64 keyboard) override;
    void enableAutoBrightness(bool enabled, quint64 keyboard) override;
    void suspendIdleDimming(bool suspended, quint64 keyboard) override;
    double idleDimTimeForKeyboard(quint64 keyboard) override;
    void registerNotificationForKeys(const QStringList& keys, quint64 keyboard,
                                     NotificationBlock block) override;

private:
    VespClientRef m_client;
};

} // namespace vespera::platform::mac
