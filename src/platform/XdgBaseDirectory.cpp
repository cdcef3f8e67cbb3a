/*
 * Both lookups accept only absolute paths from the environment and otherwise fall back to a fixed
 * default, so neither returns an empty result.
 */
#include "XdgBaseDirectory.h"

#include <QDir>

namespace vespera::platform {

QString XdgBaseDirectory::configHome()
{
    const QString configured = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!configured.isEmpty() && QDir::isAbsolutePath(configured))
        return configured;
    return QDir::homePath() + QStringLiteral("/.config");
}

QStringList XdgBaseDirectory::configDirs()
{
    QStringList dirs;
    const QStringList listed =
        qEnvironmentVariable("XDG_CONFIG_DIRS").split(u':', Qt::SkipEmptyParts);
    // The listed order is kept: "/a:rel::/b" gives /a and /b.
    for (const QString& dir : listed)
        if (QDir::isAbsolutePath(dir))
            dirs << dir;
    if (dirs.isEmpty())
        dirs << QStringLiteral("/etc/xdg");
    return dirs;
}

} // namespace vespera::platform
