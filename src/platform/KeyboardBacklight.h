#pragma once

#include <QObject>
#include <QString>
#include <optional>

namespace vespera::platform {

// A keyboard backlight driven by a raw brightness value 0..maxBrightness() (an LED class
// device). The machine finds it; the engine decides what to show on it.
class KeyboardBacklight : public QObject {
    Q_OBJECT

public:
    // Who made a change: this program, or someone else (brightness keys, the desktop).
    enum class ChangeOrigin { ours, elsewhere };
    Q_ENUM(ChangeOrigin)

    using QObject::QObject;

    // True when a backlight was found; everything else is meaningless without one.
    virtual bool isPresent() const = 0;
    // The device's own name, e.g. "kbd_backlight" or "apple::kbd_backlight".
    virtual QString name() const = 0;
    // The raw range is 0..maxBrightness(); 0 when there is no backlight.
    virtual int maxBrightness() const = 0;

    // True when values can be written; when not, why not, in a short sentence for the user.
    virtual bool canWrite() const = 0;
    virtual QString writerName() const = 0; // "UPower", "logind", ... ; empty when none
    virtual QString unavailableReason() const = 0;

    // Asks for a raw value (clamped to the range). False when the writer refused it.
    virtual bool setBrightness(int raw) = 0;
    // The value the device shows now, read afresh where the platform cannot push changes;
    // none when it cannot be read.
    virtual std::optional<int> brightness() = 0;

signals:
    // The device's value changed. Changes known to answer one of this program's requests are
    // `ours`; any other is `elsewhere`, even one that lands on a value this program asked for.
    void brightnessChanged(int raw, vespera::platform::KeyboardBacklight::ChangeOrigin origin);
    // Presence, range or writer changed (the service went away or came back).
    void availabilityChanged();
};

} // namespace vespera::platform
