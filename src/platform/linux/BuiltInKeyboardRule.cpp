/*
 * Decides from a device's name, then its bus number, whether a keyboard is part of the machine.
 * busTypeOfNode() supplies the number that isBuiltIn() takes; a failed read gives none, which
 * leaves the decision to the name alone.
 */
#include "platform/linux/BuiltInKeyboardRule.h"

#include <QFile>
#include <QFileInfo>
#include <array>

namespace vespera::platform {

namespace {

// linux/input.h
constexpr int kBusI8042 = 0x11;
constexpr int kBusI2c = 0x18;
constexpr int kBusSpi = 0x1C;

const std::array<QLatin1StringView, 5> kInternalNames{
    QLatin1StringView("AT Translated Set 2 keyboard"), // the PS/2 controller of most laptops
    QLatin1StringView("Apple Internal Keyboard / Trackpad"),
    QLatin1StringView("Apple SPI Keyboard"),
    QLatin1StringView("Apple MTP keyboard"),
    QLatin1StringView("Apple Inc. Apple Internal Keyboard"),
};

} // namespace

BuiltInKeyboardRule::BuiltInKeyboardRule(QStringList builtInNames)
    : m_builtInNames(std::move(builtInNames))
{}

bool BuiltInKeyboardRule::isBuiltIn(const QString& name, std::optional<int> busType) const
{
    // The caller's names must match exactly, case included, unlike the two name tests below.
    if (m_builtInNames.contains(name))
        return true;
    for (const auto internal : kInternalNames)
        if (name.compare(internal, Qt::CaseInsensitive) == 0)
            return true;
    if (name.contains(QLatin1StringView("Internal"), Qt::CaseInsensitive))
        return true;
    // An unknown bus equals none of these, so such a keyboard counts as external.
    return busType == kBusI8042 || busType == kBusSpi || busType == kBusI2c;
}

std::optional<int> BuiltInKeyboardRule::busTypeOfNode(const QString& deviceNode,
                                                      const QString& sysRoot)
{
    // /dev/input/event3 becomes /sys/class/input/event3/device/id/bustype; nodes not named event*
    // are turned away before any file is opened.
    const QString event = QFileInfo(deviceNode).fileName();
    if (!event.startsWith(QLatin1StringView("event")))
        return std::nullopt;
    QFile file(sysRoot + QStringLiteral("/class/input/") + event +
               QStringLiteral("/device/id/bustype"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool ok = false;
    // The kernel writes the number in hexadecimal without a prefix: "0011" must be read in base 16
    // to equal kBusI8042.
    const int bus = file.readLine(16).trimmed().toInt(&ok, 16);
    return ok ? std::optional<int>(bus) : std::nullopt;
}

} // namespace vespera::platform
