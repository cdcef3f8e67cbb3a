/*
 * Drives one LED by reading its brightness from sysfs and handing writes to logind. A write is
 * only sent from here; its success comes back through the writer's signal and is announced as our
 * own change. A change reported by the hardware takes the other path and is announced as made
 * elsewhere, after a fresh read. Everything depends on the maximum read at construction: at 0 the
 * backlight counts as absent and reads and writes are turned down.
 */
#include "LedKeyboardBacklight.h"

#include "HardwareBrightnessWatch.h"
#include "LogindSession.h"

#include <algorithm>

namespace vespera::platform {

// m_max is read from m_led, since the parameter has been moved from by then; this relies on m_led
// being declared before m_max.
LedKeyboardBacklight::LedKeyboardBacklight(SysfsLed led, std::unique_ptr<LogindSession> writer,
                                           std::unique_ptr<HardwareBrightnessWatch> hardwareChanges,
                                           QObject* parent)
    : KeyboardBacklight(parent)
    , m_led(std::move(led))
    , m_writer(std::move(writer))
    , m_hardwareChanges(std::move(hardwareChanges))
    , m_max(m_led.maxBrightness().value_or(0))
{
    if (m_hardwareChanges)
        connect(m_hardwareChanges.get(), &HardwareBrightnessWatch::changed, this,
                &LedKeyboardBacklight::hardwareChanged);
    connect(m_writer.get(), &LogindSession::availabilityChanged, this,
            &KeyboardBacklight::availabilityChanged);
    // logind answers once the value is in the kernel: that is our change arriving.
    connect(m_writer.get(), &LogindSession::written, this,
            [this](int value) { emit brightnessChanged(value, ChangeOrigin::ours); });
}

LedKeyboardBacklight::~LedKeyboardBacklight() = default;

bool LedKeyboardBacklight::canWrite() const
{
    return isPresent() && m_writer->canWrite();
}

QString LedKeyboardBacklight::writerName() const
{
    return canWrite() ? QStringLiteral("logind") : QString();
}

QString LedKeyboardBacklight::unavailableReason() const
{
    if (canWrite())
        return {};
    if (!isPresent())
        return QStringLiteral("The keyboard backlight %1 reports no usable range.").arg(name());
    return m_writer->unavailableReason();
}

bool LedKeyboardBacklight::setBrightness(int raw)
{
    if (!canWrite())
        return false;
    // With a maximum of 3, a request for 5 is sent as 3 and one for -1 as 0.
    return m_writer->setBrightness(m_led.name(), std::clamp(raw, 0, m_max));
}

std::optional<int> LedKeyboardBacklight::brightness()
{
    if (!isPresent())
        return std::nullopt;
    return m_led.brightness();
}

bool LedKeyboardBacklight::watchesHardwareChanges() const
{
    return m_hardwareChanges && m_hardwareChanges->isWatching();
}

void LedKeyboardBacklight::hardwareChanged(std::optional<int> reported)
{
    if (!isPresent())
        return;
    // The attribute holds what the hardware set, which a write may have followed since: the
    // brightness read now is what the LED shows.
    std::optional<int> now = m_led.brightness();
    // The reported value counts only when the file cannot be read, and is capped at the maximum.
    if (!now && reported)
        now = std::min(*reported, m_max);
    if (now)
        emit brightnessChanged(*now, ChangeOrigin::elsewhere);
}

} // namespace vespera::platform
