#include "XdgAutostartLoginItem.h"

#include "DesktopEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSaveFile>

namespace vespera::platform {

namespace {

// A desktop file is a few hundred bytes; anything far larger is not one of ours.
constexpr qint64 maximumFileSize = 64 * 1024;

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

QString configHome()
{
    // The base directory specification: unset, empty or relative means the default.
    const QString configured = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!configured.isEmpty() && QDir::isAbsolutePath(configured))
        return configured;
    return QDir::homePath() + QStringLiteral("/.config");
}

bool sameFile(const QString& a, const QString& b)
{
    if (a == b)
        return true;
    const QString canonicalA = QFileInfo(a).canonicalFilePath();
    return !canonicalA.isEmpty() && canonicalA == QFileInfo(b).canonicalFilePath();
}

bool isTrue(const QHash<QString, QString>& keys, const QString& key)
{
    return keys.value(key).trimmed() == QStringLiteral("true");
}

} // namespace

XdgAutostartLoginItem::XdgAutostartLoginItem(QString applicationId, QString displayName,
                                             QString executablePath)
    : m_applicationId(std::move(applicationId))
    , m_displayName(std::move(displayName))
    , m_executablePath(std::move(executablePath))
{}

QString XdgAutostartLoginItem::desktopFilePath() const
{
    return configHome() + QStringLiteral("/autostart/") + m_applicationId +
           QStringLiteral(".desktop");
}

std::optional<QString> XdgAutostartLoginItem::desktopFileText() const
{
    const auto exec = DesktopEntry::execValue({m_executablePath});
    if (!exec)
        return std::nullopt;
    QString text;
    text += QStringLiteral("[Desktop Entry]\n");
    text += QStringLiteral("Type=Application\n");
    text += QStringLiteral("Name=") + DesktopEntry::escapeString(m_displayName) + u'\n';
    text += QStringLiteral("Exec=") + *exec + u'\n';
    text += QStringLiteral("TryExec=") + DesktopEntry::escapeString(m_executablePath) + u'\n';
    text += QStringLiteral("Terminal=false\n");
    text += markerKey + QStringLiteral("=true\n");
    return text;
}

XdgAutostartLoginItem::Ownership XdgAutostartLoginItem::ownership(const QString& path,
                                                                  bool* pointsHereAndShown) const
{
    *pointsHereAndShown = false;
    QFile file(path);
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return Ownership::Missing;
    if (!file.open(QIODevice::ReadOnly) || file.size() > maximumFileSize)
        return Ownership::Foreign;
    const auto keys = DesktopEntry::parseMainGroup(QString::fromUtf8(file.read(maximumFileSize)));
    if (!keys || !isTrue(*keys, markerKey))
        return Ownership::Foreign;
    const auto exec = DesktopEntry::splitExecValue(keys->value(QStringLiteral("Exec")));
    const bool pointsHere = exec && !exec->isEmpty() && sameFile(exec->front(), m_executablePath);
    *pointsHereAndShown = pointsHere && !isTrue(*keys, QStringLiteral("Hidden"));
    return Ownership::Ours;
}

LoginItemStatus XdgAutostartLoginItem::status() const
{
    QMutexLocker lock(&m_mutex);
    bool enabled = false;
    ownership(desktopFilePath(), &enabled);
    return enabled ? LoginItemStatus::Enabled : LoginItemStatus::NotRegistered;
}

bool XdgAutostartLoginItem::registerItem(QString* error)
{
    QMutexLocker lock(&m_mutex);
    const QString path = desktopFilePath();
    bool enabled = false;
    if (ownership(path, &enabled) == Ownership::Foreign) {
        // Someone else's entry under our name (perhaps one the user wrote to disable a
        // system-wide entry): not ours to overwrite.
        setError(error, QStringLiteral("%1 exists and was not written by this program").arg(path));
        return false;
    }
    const auto text = desktopFileText();
    if (!text) {
        setError(error, QStringLiteral("the program's path cannot be used in a desktop entry: %1")
                            .arg(m_executablePath));
        return false;
    }
    const QString directory = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(directory)) {
        setError(error, QStringLiteral("cannot create %1").arg(directory));
        return false;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        setError(error, QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
        return false;
    }
    const QByteArray bytes = text->toUtf8();
    if (file.write(bytes) != bytes.size() || !file.commit()) {
        setError(error, QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
        return false;
    }
    return true;
}

bool XdgAutostartLoginItem::unregisterItem(QString* error)
{
    QMutexLocker lock(&m_mutex);
    const QString path = desktopFilePath();
    bool enabled = false;
    switch (ownership(path, &enabled)) {
    case Ownership::Missing:
        return true;
    case Ownership::Foreign:
        setError(error,
                 QStringLiteral("%1 was not written by this program; left in place").arg(path));
        return false;
    case Ownership::Ours:
        break;
    }
    QFile file(path);
    if (!file.remove()) {
        setError(error, QStringLiteral("cannot remove %1: %2").arg(path, file.errorString()));
        return false;
    }
    return true;
}

} // namespace vespera::platform
