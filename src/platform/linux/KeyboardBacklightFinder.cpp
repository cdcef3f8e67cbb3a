#include "KeyboardBacklightFinder.h"

#include "HardwareBrightnessWatch.h"
#include "LedKeyboardBacklight.h"
#include "LogindSession.h"
#include "UPowerKeyboardBacklight.h"

namespace vespera::platform {

namespace {
// UPower itself names no LED; this is what it looks for.
constexpr const char* kUpowerLedPattern = "kbd_backlight";

std::unique_ptr<KeyboardBacklight> ledBacklight(const QDBusConnection& bus, const QString& root,
                                                const QString& name, QStringList& notes)
{
    SysfsLed led(root, name);
    const auto max = led.maxBrightness();
    // Null sends the scan in find() on to the next LED; for an LED asked for by name it means no
    // backlight at all.
    if (!max) {
        notes << QStringLiteral("%1: no usable max_brightness").arg(led.directory());
        return nullptr;
    }
    // Without the attribute (most drivers) the keys' changes are found by reading again.
    auto hardwareChanges = HardwareBrightnessWatch::open(led.directory());
    // led is moved away here, so the note below puts the path together from root and name.
    auto backlight = std::make_unique<LedKeyboardBacklight>(
        std::move(led), std::make_unique<LogindSession>(bus), std::move(hardwareChanges));
    // The reason it cannot be written is a sentence of its own: it ends the line.
    notes << QStringLiteral("%1: max_brightness %2, hardware changes %3, %4")
                 .arg(root + QLatin1Char('/') + name)
                 .arg(*max)
                 .arg(backlight->watchesHardwareChanges() ? QStringLiteral("watched")
                                                          : QStringLiteral("not reported"),
                      backlight->canWrite()
                          ? QStringLiteral("written through logind")
                          : QStringLiteral("not writable: ") + backlight->unavailableReason());
    return backlight;
}
} // namespace

std::unique_ptr<KeyboardBacklight> KeyboardBacklightFinder::find(const QString& deviceName,
                                                                 QStringList* lookedAt)
{
    return find(deviceName, lookedAt, QDBusConnection::systemBus(),
                QLatin1String(SysfsLed::kDefaultRoot));
}

std::unique_ptr<KeyboardBacklight> KeyboardBacklightFinder::find(const QString& deviceName,
                                                                 QStringList* lookedAt,
                                                                 const QDBusConnection& bus,
                                                                 const QString& ledsRoot)
{
    QStringList notes;
    std::unique_ptr<KeyboardBacklight> found;
    const QStringList keyboardLeds = SysfsLed::keyboardBacklights(ledsRoot);
    const auto upowerMax = UPowerKeyboardBacklight::probe(bus);
    notes << (upowerMax ? QStringLiteral("UPower keyboard backlight: maximum %1").arg(*upowerMax)
                        : QStringLiteral("UPower keyboard backlight: not served"));

    if (!deviceName.isEmpty()) {
        if (!SysfsLed::exists(ledsRoot, deviceName)) {
            notes << QStringLiteral("%1/%2: no such LED").arg(ledsRoot, deviceName);
        } else if (upowerMax && keyboardLeds == QStringList{deviceName}) {
            // The only LED UPower could have chosen is the one asked for.
            found = std::make_unique<UPowerKeyboardBacklight>(bus, deviceName, upowerMax);
        } else {
            found = ledBacklight(bus, ledsRoot, deviceName, notes);
        }
    } else if (upowerMax) {
        found = std::make_unique<UPowerKeyboardBacklight>(
            bus,
            keyboardLeds.size() == 1 ? keyboardLeds.constFirst() : QLatin1String(kUpowerLedPattern),
            upowerMax);
    } else {
        notes << QStringLiteral("%1/*%2*: %3")
                     .arg(ledsRoot, QLatin1String(kUpowerLedPattern),
                          keyboardLeds.isEmpty() ? QStringLiteral("none")
                                                 : keyboardLeds.join(QStringLiteral(", ")));
        for (const QString& name : keyboardLeds) {
            if ((found = ledBacklight(bus, ledsRoot, name, notes)))
                break;
        }
    }

    // UPower may have gone between the probe and the first read.
    if (found && !found->isPresent())
        found.reset();
    if (lookedAt)
        *lookedAt << notes;
    return found;
}

} // namespace vespera::platform
