/*
 * Reads an LED's brightness and range from its sysfs directory and finds keyboard backlights by
 * name. Each read opens the attribute afresh and passes through readValue() and parseValue(), so
 * nothing is cached and any failure comes back as no value.
 */
#include "SysfsLed.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <limits>

namespace vespera::platform {

namespace {
// An attribute is a short line; anything longer is not one of ours.
constexpr qint64 kAttributeReadLimit = 64;

bool isPlainName(const QString& name)
{
    // Refusing slashes and dot names keeps exists() from looking outside root, as "../other"
    // would.
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..") &&
           !name.contains(QLatin1Char('/'));
}
} // namespace

SysfsLed::SysfsLed(QString root, QString name)
    : m_root(std::move(root))
    , m_name(std::move(name))
{}

QString SysfsLed::directory() const
{
    return m_root + QLatin1Char('/') + m_name;
}

std::optional<int> SysfsLed::maxBrightness() const
{
    const auto value = readValue("max_brightness");
    if (!value || *value < 1 || *value > kLargestPlausibleMax)
        return std::nullopt;
    return value;
}

std::optional<int> SysfsLed::brightness() const
{
    const auto max = maxBrightness();
    const auto value = readValue("brightness");
    // Without a usable maximum there is no range to clamp to, so the value is withheld as well.
    // With a maximum of 255, a reading of 300 becomes 255.
    if (!max || !value)
        return std::nullopt;
    return std::min(*value, *max);
}

QStringList SysfsLed::keyboardBacklights(const QString& root)
{
    QStringList names = QDir(root).entryList({QStringLiteral("*kbd_backlight*")},
                                             QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
    names.sort();
    return names;
}

bool SysfsLed::exists(const QString& root, const QString& name)
{
    return isPlainName(name) && QFileInfo(root + QLatin1Char('/') + name).isDir();
}

std::optional<int> SysfsLed::parseValue(const QByteArray& contents)
{
    const QByteArray text = contents.trimmed();
    // Digits alone pass, so "-1", "+5" and "0x10" are refused before the conversion.
    if (text.isEmpty() ||
        !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    // "2147483648" fits the wider type but not an int, so it is refused rather than narrowed; a
    // longer run of digits already fails the conversion.
    if (!ok || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(value);
}

std::optional<int> SysfsLed::readValue(const char* attribute) const
{
    QFile file(directory() + QLatin1Char('/') + QLatin1String(attribute));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parseValue(file.read(kAttributeReadLimit));
}

} // namespace vespera::platform
