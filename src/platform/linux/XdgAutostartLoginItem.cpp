#include "XdgAutostartLoginItem.h"

#include "DesktopEntry.h"
#include "platform/AtomicFile.h"
#include "platform/XdgBaseDirectory.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QStandardPaths>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vespera::platform {

namespace {

// A desktop file is a few hundred bytes; anything far larger is not one of ours.
constexpr qint64 kMaximumFileSize = 64 * 1024;
constexpr mode_t kEntryMode = 0644;

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

bool sameFile(const QString& a, const QString& b)
{
    if (a == b)
        return true;
    const QString canonicalA = QFileInfo(a).canonicalFilePath();
    return !canonicalA.isEmpty() && canonicalA == QFileInfo(b).canonicalFilePath();
}

// Booleans as the desktop's key-file reader takes them: "1" and "0" too.
bool isTrue(const QHash<QString, QString>& keys, const QString& key)
{
    const QString value = keys.value(key).trimmed();
    return value == QStringLiteral("true") || value == QStringLiteral("1");
}

bool isFalse(const QHash<QString, QString>& keys, const QString& key)
{
    const QString value = keys.value(key).trimmed();
    return value == QStringLiteral("false") || value == QStringLiteral("0");
}

QString entryName(const QString& applicationId)
{
    return applicationId + QStringLiteral(".desktop");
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
    return XdgBaseDirectory::configHome() + QStringLiteral("/autostart/") +
           entryName(m_applicationId);
}

std::optional<QString> XdgAutostartLoginItem::desktopFileText(bool hidden) const
{
    // A '%' in the program's path must be written "%%", which GLib's launcher expands only
    // when it runs the entry: it looks the program up unexpanded first and refuses the entry.
    // Through env the program it looks up is env, and env gets the expanded path.
    // env takes any word with a '=' for a variable to set, and would start nothing: such a
    // path is refused here as it is when it comes first.
    QStringList commandLine{m_executablePath};
    if (m_executablePath.contains(u'%')) {
        if (m_executablePath.contains(u'='))
            return std::nullopt;
        commandLine.prepend(QStringLiteral("env"));
    }
    const auto exec = DesktopEntry::execValue(commandLine);
    if (!exec)
        return std::nullopt;
    QString text;
    text += QStringLiteral("[Desktop Entry]\n");
    text += QStringLiteral("Type=Application\n");
    text += QStringLiteral("Name=") + DesktopEntry::escapeString(m_displayName) + u'\n';
    text += QStringLiteral("Exec=") + *exec + u'\n';
    text += QStringLiteral("TryExec=") + DesktopEntry::escapeString(m_executablePath) + u'\n';
    text += QStringLiteral("Terminal=false\n");
    if (hidden)
        text += QStringLiteral("Hidden=true\nX-GNOME-Autostart-enabled=false\n");
    text += kMarkerKey + QStringLiteral("=true\n");
    return text;
}

XdgAutostartLoginItem::Entry XdgAutostartLoginItem::readEntry(const QString& path)
{
    Entry entry;
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return entry;
    entry.exists = true;
    // Links are followed, as the desktop follows them; O_NONBLOCK keeps a FIFO from hanging.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return entry;
    QFile file;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kMaximumFileSize ||
        !file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return entry;
    }
    entry.isEmptyFile = info.st_size == 0;
    entry.keys = DesktopEntry::parseMainGroup(QString::fromUtf8(file.read(kMaximumFileSize)));
    return entry;
}

bool XdgAutostartLoginItem::startsThisProgram(const QHash<QString, QString>& keys) const
{
    const auto exec = DesktopEntry::splitExecValue(keys.value(QStringLiteral("Exec")));
    if (!exec || exec->isEmpty())
        return false;
    qsizetype program = 0;
    if (QFileInfo(exec->front()).fileName() == QStringLiteral("env")) {
        // env sets each NAME=value before it starts the program that follows them.
        program = 1;
        while (program < exec->size() && exec->at(program).contains(u'='))
            ++program;
        if (program == exec->size())
            return false;
    }
    QString path = exec->at(program);
    // A bare name is the program the desktop finds on PATH.
    if (!path.contains(u'/'))
        path = QStandardPaths::findExecutable(path);
    return !path.isEmpty() && sameFile(path, m_executablePath);
}

bool XdgAutostartLoginItem::startsAtLogin(const Entry& entry) const
{
    return entry.keys && startsThisProgram(*entry.keys) &&
           !isTrue(*entry.keys, QStringLiteral("Hidden")) &&
           !isFalse(*entry.keys, QStringLiteral("X-GNOME-Autostart-enabled"));
}

bool XdgAutostartLoginItem::systemEntryStartsAtLogin() const
{
    for (const QString& dir : XdgBaseDirectory::configDirs()) {
        const Entry entry =
            readEntry(dir + QStringLiteral("/autostart/") + entryName(m_applicationId));
        if (entry.exists)
            return startsAtLogin(entry); // the first folder that has one decides
    }
    return false;
}

LoginItemStatus XdgAutostartLoginItem::status() const
{
    QMutexLocker lock(&m_mutex);
    const Entry user = readEntry(desktopFilePath());
    const bool enabled = user.exists ? startsAtLogin(user) : systemEntryStartsAtLogin();
    return enabled ? LoginItemStatus::Enabled : LoginItemStatus::NotRegistered;
}

bool XdgAutostartLoginItem::write(const QString& path, bool hidden, QString* error) const
{
    const auto text = desktopFileText(hidden);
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
    return AtomicFile::write(path, text->toUtf8(), kEntryMode, error);
}

bool XdgAutostartLoginItem::registerItem(QString* error)
{
    QMutexLocker lock(&m_mutex);
    const QString path = desktopFilePath();
    const Entry user = readEntry(path);
    if (user.keys && !isTrue(*user.keys, kMarkerKey) &&
        user.keys->contains(QStringLiteral("Exec")) && !startsThisProgram(*user.keys)) {
        // Someone else's program under our name: not ours to replace.
        setError(error, QStringLiteral("%1 starts another program; left in place").arg(path));
        return false;
    }
    // Anything else is replaced: our entry (hidden, for an old path, or left empty by a full
    // disk), another entry for this program, a link, a file that is no entry.
    return write(path, false, error);
}

bool XdgAutostartLoginItem::unregisterItem(QString* error)
{
    QMutexLocker lock(&m_mutex);
    const QString path = desktopFilePath();
    const Entry user = readEntry(path);
    const bool ours = user.keys && isTrue(*user.keys, kMarkerKey);
    if (user.exists && (ours || user.isEmptyFile) && !systemEntryStartsAtLogin()) {
        // unlink removes a link itself, never what it points to.
        if (::unlink(QFile::encodeName(path).constData()) != 0) {
            setError(error, QStringLiteral("cannot remove %1: %2")
                                .arg(path, QString::fromLocal8Bit(std::strerror(errno))));
            return false;
        }
        return true;
    }
    const bool enabled = user.exists ? startsAtLogin(user) : systemEntryStartsAtLogin();
    if (!enabled)
        return true; // the desktop will not start it: nothing to change
    // Another entry would still start the program: ours, hidden, shadows it.
    return write(path, true, error);
}

} // namespace vespera::platform
