#pragma once

#include "SysfsLed.h"
#include "platform/KeyboardBacklight.h"

#include <memory>

namespace vespera::platform {

class LogindSession;

// A keyboard LED read straight from sysfs and written through our logind session, for
// machines where UPower serves no keyboard backlight (or another LED was asked for). No
// signal tells of changes made elsewhere, so brightness() reads the file every time.
class LedKeyboardBacklight final : public KeyboardBacklight {
    Q_OBJECT

public:
    LedKeyboardBacklight(SysfsLed led, std::unique_ptr<LogindSession> writer,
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

private:
    SysfsLed m_led;
    std::unique_ptr<LogindSession> m_writer;
    int m_max;
};

} // namespace vespera::platform
