#pragma once

#include "platform/BrightnessFramework.h"

#include <memory>

namespace vespera::sim {

class SimFrameworkState;

// An instance of the simulated framework's client class. Every message is recorded with
// its arguments and virtual time. A message the class lacks (see Faults::missingMessages)
// sent anyway is recorded as unrecognised and answers zero, where the real runtime would
// raise.
class SimKeyboardBrightnessClient final : public platform::KeyboardBrightnessClient {
public:
    // `libraryOpen` tells whether the library that made the instance is still loaded.
    SimKeyboardBrightnessClient(SimFrameworkState& state, std::shared_ptr<const bool> libraryOpen);
    ~SimKeyboardBrightnessClient() override;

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
    // True when the message may go ahead; records an unrecognised one otherwise.
    bool accept(std::string_view selector);
    bool isOurKeyboard(quint64 keyboard) const;

    SimFrameworkState& m_state;
    std::shared_ptr<const bool> m_libraryOpen;
};

} // namespace vespera::sim
