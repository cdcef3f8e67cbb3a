/*
 * Builds the phrases that mention the system, from a system name and a machine name fixed at
 * construction. The zone names, the tagline and the summary parts choose between a generic wording
 * and one with the system name filled in, by whether that name is empty. The launch-at-login
 * detail looks at the machine name instead.
 */
#include "app/SystemNaming.h"

#include "platform/SystemInfo.h"

#include <QCoreApplication>

namespace vespera {

SystemNaming::SystemNaming(QString systemName, QString machineName)
    : m_name(std::move(systemName))
    , m_machine(std::move(machineName))
{}

SystemNaming SystemNaming::of(const platform::SystemInfo& system)
{
    return SystemNaming(system.systemName(), system.machineName());
}

QString SystemNaming::belowMinimumZone() const
{
    return isGeneric() ? QStringLiteral("Below the system minimum")
                       : QStringLiteral("Below the %1 minimum").arg(m_name);
}

QString SystemNaming::minimumZone() const
{
    return isGeneric() ? QStringLiteral("The system minimum")
                       : QStringLiteral("The %1 minimum").arg(m_name);
}

QString SystemNaming::standardZone() const
{
    return isGeneric() ? QStringLiteral("Standard range")
                       : QStringLiteral("Standard %1 range").arg(m_name);
}

QString SystemNaming::minimumMark() const
{
    return isGeneric() ? QStringLiteral("System min") : QStringLiteral("%1 min").arg(m_name);
}

QString SystemNaming::tagline() const
{
    return isGeneric()
               ? QStringLiteral("Dim your keyboard backlight\nbelow the system minimum")
               : QStringLiteral("Dim your keyboard backlight\nbelow the %1 minimum").arg(m_name);
}

QString SystemNaming::subMinimumNote() const
{
    // Without a system name the result is a null QString, so a caller can leave the note out by
    // testing isEmpty().
    if (isGeneric())
        return {};
    return QStringLiteral("You may notice subtle fluctuation or gentle pulsing at sub-minimum "
                          "brightness levels. This is an inherent characteristic of how "
                          "Vespera achieves brightness below the %1 minimum.")
        .arg(m_name);
}

QString SystemNaming::systemTimeoutHint() const
{
    // The macOS text names the setting it follows, as System Settings spells it.
    if (isGeneric())
        return QCoreApplication::translate("vespera::InactivityPanel",
                                           "Uses the desktop's own inactivity time");
    // The system name only selects this text and is not filled in, so it reads the same for any
    // non-empty name.
    return QCoreApplication::translate(
        "vespera::InactivityPanel",
        "Uses \"Turn keyboard backlight off after inactivity\" in System Settings > Keyboard");
}

QString SystemNaming::launchAtLoginDetail() const
{
    // Autostart on a Linux desktop begins with the session, not with the computer.
    if (m_machine.isEmpty())
        return QCoreApplication::translate("vespera::PreferenceKeys", "Ready whenever you log in");
    // The name is filled in after translation, since the lookup needs the constant source text
    // with its %1 still in place.
    return QCoreApplication::translate("vespera::PreferenceKeys", "Ready whenever your %1 starts")
        .arg(m_machine);
}

QString SystemNaming::followsSystem() const
{
    return isGeneric() ? QStringLiteral("follows the system")
                       : QStringLiteral("follows %1").arg(m_name);
}

QString SystemNaming::systemTimeoutIs(const QString& value) const
{
    // The two-argument arg fills both places in one pass, so a %2 inside the name stays as it is,
    // where chained calls would replace it. "macOS" and "60 s" give "macOS is 60 s".
    return isGeneric() ? QStringLiteral("the system's is %1").arg(value)
                       : QStringLiteral("%1 is %2").arg(m_name, value);
}

} // namespace vespera
