/*
 * Gives the Mac's answers as defaults that a subclass may override; describe() builds its lines
 * from the version and model the subclass reports.
 */
#include "platform/SystemInfo.h"

namespace vespera::platform {

QString SystemInfo::systemName() const
{
    return QStringLiteral("macOS");
}

QString SystemInfo::machineName() const
{
    return QStringLiteral("Mac");
}

QStringList SystemInfo::describe() const
{
    const OperatingSystemVersion version = operatingSystemVersion();
    const QString model = hardwareModel();
    // Without a NUL the index is -1 and the whole model is kept.
    const qsizetype end = model.indexOf(QChar(u'\0'));
    return {
        QStringLiteral("macOS: %1.%2.%3")
            .arg(version.majorVersion)
            .arg(version.minorVersion)
            .arg(version.patchVersion),
        QStringLiteral("Mac Model: ") + (end < 0 ? model : model.left(end)),
    };
}

} // namespace vespera::platform
