#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace vespera::platform {

// Tells a laptop's own keyboard from external ones by what the input device says of itself.
// In order: a name the caller names as built-in; a known internal name ("AT Translated Set 2
// keyboard", Apple's internal SPI/MTP keyboards, any name containing "Internal"); then the
// device's bus: i8042, SPI and I2C are built in, USB and Bluetooth (and anything else) are
// external.
class BuiltInKeyboardRule {
public:
    explicit BuiltInKeyboardRule(QStringList builtInNames = {});

    // busType: the kernel's BUS_* number of the device, when known.
    bool isBuiltIn(const QString& name, std::optional<int> busType) const;

    // The BUS_* number of an evdev node such as /dev/input/event3, read from sysfs under
    // sysRoot; none when it cannot be read.
    static std::optional<int> busTypeOfNode(const QString& deviceNode,
                                            const QString& sysRoot = QStringLiteral("/sys"));

private:
    QStringList m_builtInNames;
};

} // namespace vespera::platform
