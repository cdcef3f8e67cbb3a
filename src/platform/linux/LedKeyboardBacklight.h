#pragma once

#include "SysfsLed.h"
#include "platform/KeyboardBacklight.h"

#include <memory>

namespace vespera::platform {

class HardwareBrightnessWatch;
class LogindSession;

// A keyboard LED read straight from sysfs and written through our logind session, for
// machines where UPower serves no keyboard backlight (or another LED was asked for). Where the
// driver reports changes the hardware makes (brightness_hw_changed), each one is announced as
// made elsewhere; other changes go unannounced, so brightness() reads the file every time.
class LedKeyboardBacklight final : public KeyboardBacklight {
    Q_OBJECT

public:
    // hardwareChanges: the LED's brightness_hw_changed watch, when it has one.
    LedKeyboardBacklight(SysfsLed led, std::unique_ptr<LogindSession> writer,
                         std::unique_ptr<HardwareBrightnessWatch> hardwareChanges = nullptr,
                         QObject* parent = nullptr);
    ~LedKeyboardBacklight() override;

    bool isPresent() const override { return m_max > 0; }
    QString name() const override { return m_led.name(); }
    int maxBrightness() const override { return m_max; }
    bool canWrite() const override;
    QString writerName() const override;
    QString unavailableReason() const override;
    bool setBrightness(int raw) override;
    std::optional<int> brightness() override;

    // True while changes the hardware makes are announced.
    bool watchesHardwareChanges() const;

private:
    void hardwareChanged(std::optional<int> reported);

    SysfsLed m_led;
    std::unique_ptr<LogindSession> m_writer;
    std::unique_ptr<HardwareBrightnessWatch> m_hardwareChanges;
    int m_max;
};

} // namespace vespera::platform
