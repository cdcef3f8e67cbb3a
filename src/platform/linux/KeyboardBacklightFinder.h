#pragma once

#include "SysfsLed.h"
#include "platform/KeyboardBacklight.h"

#include <QDBusConnection>
#include <QStringList>
#include <memory>

namespace vespera::platform {

// Finds the machine's keyboard backlight: UPower's, when the daemon serves one; else a
// keyboard LED in sysfs, written through logind. deviceName (from --device) asks for one LED
// by its name instead.
class KeyboardBacklightFinder {
public:
    // lookedAt, when given, receives one line per place looked at, for the log.
    static std::unique_ptr<KeyboardBacklight> find(const QString& deviceName,
                                                   QStringList* lookedAt);
    // The same on a given bus and LED directory.
    static std::unique_ptr<KeyboardBacklight> find(const QString& deviceName, QStringList* lookedAt,
                                                   const QDBusConnection& bus,
                                                   const QString& ledsRoot);
};

} // namespace vespera::platform
