#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace vespera::platform {

// One LED class device as the kernel shows it under /sys/class/leds/<name>/. Everything read
// is checked: a file that is missing, not a number, negative or beyond any real LED reads
// as nothing, so a broken driver or a fake tree never reaches the engine as a value.
class SysfsLed {
public:
    static constexpr const char* kDefaultRoot = "/sys/class/leds";
    // No LED has anything near this many steps; a larger max_brightness is a broken file.
    static constexpr int kLargestPlausibleMax = 1 << 20;

    SysfsLed(QString root, QString name);

    const QString& name() const { return m_name; }
    QString directory() const;

    // The range's top, when it is a usable one (1..kLargestPlausibleMax).
    std::optional<int> maxBrightness() const;
    // The value now, clamped to the range; none when it cannot be read.
    std::optional<int> brightness() const;

    // The LEDs under root whose names name a keyboard backlight, sorted, so the choice among
    // several is the same at every start.
    static QStringList keyboardBacklights(const QString& root);
    // True when root holds an LED of that name (a plain name, never a path).
    static bool exists(const QString& root, const QString& name);

    // The non-negative decimal number a sysfs attribute holds ("40\n"); none for anything
    // else.
    static std::optional<int> parseValue(const QByteArray& contents);

private:
    std::optional<int> readValue(const char* attribute) const;

    QString m_root;
    QString m_name;
};

} // namespace vespera::platform
