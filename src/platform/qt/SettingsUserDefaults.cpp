/*
 * Keeps the settings in a map backed by one JSON file, which is loaded at construction and written
 * whole after a change. set() and remove() first compare the file's stamp with the remembered one
 * and reload if it differs, so their change is added to the newer contents. object() answers from
 * memory and does not notice outside edits by itself. Once m_writable is cleared, because the file
 * could not be read or moved aside, changes live in memory only and the file is left alone.
 */
#include "SettingsUserDefaults.h"

#include "platform/AtomicFile.h"
#include "platform/XdgBaseDirectory.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcSettings, "com.vesp.Settings", QtInfoMsg)

namespace vespera::platform {

namespace {

// Settings are a few hundred bytes; anything far larger is not a settings file of ours.
constexpr qint64 kMaximumFileSize = 1024 * 1024;
// Only the user reads the settings.
constexpr mode_t kFileMode = 0600;

// The kind of failure decides the file's fate in load(): Missing is an ordinary first start,
// Unreadable leaves the file in place and stops saving, and Damaged moves it aside so that saving
// can go on.
enum class ReadResult { Missing, Read, Unreadable, Damaged };

// Opens without blocking (a FIFO at the path must not hang the program) and reads a
// regular file only.
ReadResult readFile(const QString& path, QByteArray* bytes, QString* reason)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Only a path that does not exist counts as missing. With EACCES, for example, a file is
        // there, and treating it as missing would let save() replace it with defaults.
        if (errno == ENOENT)
            return ReadResult::Missing;
        *reason = QString::fromLocal8Bit(std::strerror(errno));
        return ReadResult::Unreadable;
    }
    struct stat info {};
    // Checks the open descriptor, not the path, so the test applies to the very file that is read
    // next.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kMaximumFileSize) {
        ::close(fd);
        *reason = QStringLiteral("not a settings file");
        return ReadResult::Damaged;
    }
    QFile file;
    // On success the QFile owns the descriptor and closes it; only after a failed open must it be
    // closed by hand.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        *reason = file.errorString();
        return ReadResult::Unreadable;
    }
    *bytes = file.read(kMaximumFileSize + 1);
    // The returned bytes alone cannot tell a failed read from a short file, so the error state is
    // checked.
    if (file.error() != QFileDevice::NoError) {
        *reason = file.errorString();
        return ReadResult::Unreadable;
    }
    return ReadResult::Read;
}

std::optional<QVariantMap> parse(const QByteArray& bytes, QString* reason)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    // An empty file is a parse error as well, so load() treats it as damaged.
    if (error.error != QJsonParseError::NoError) {
        *reason = QStringLiteral("%1 at byte %2").arg(error.errorString()).arg(error.offset);
        return std::nullopt;
    }
    // Valid JSON of another shape, such as [1, 2], has no keys to look up and is refused.
    if (!doc.isObject()) {
        *reason = QStringLiteral("not a JSON object");
        return std::nullopt;
    }
    return doc.object().toVariantMap();
}

} // namespace

// A file replaced by renaming another over it shows up as a new inode even when size and time
// agree; an edit in place shows up in the size or the modification time.
bool SettingsUserDefaults::Stamp::operator==(const Stamp& other) const
{
    return exists == other.exists && device == other.device && inode == other.inode &&
           size == other.size && modified.tv_sec == other.modified.tv_sec &&
           modified.tv_nsec == other.modified.tv_nsec;
}

// Follows links, so the stamp of a linked settings file describes its target. Any failure gives
// the default stamp, and two of those are equal: a file that stays absent does not look changed.
SettingsUserDefaults::Stamp SettingsUserDefaults::stampOf(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {true, info.st_dev, info.st_ino, info.st_size, info.st_mtim};
}

SettingsUserDefaults::SettingsUserDefaults(const QString& organization, const QString& application)
    : SettingsUserDefaults(XdgBaseDirectory::configHome() + u'/' + organization + u'/' +
                           application + QStringLiteral(".json"))
{}

SettingsUserDefaults::SettingsUserDefaults(const QString& filePath)
    : m_path(filePath)
{
    load();
}

void SettingsUserDefaults::load()
{
    // Taken before reading: if the file changes in between, the older stamp will not match and the
    // next set() or remove() loads it again.
    m_stamp = stampOf(m_path);
    QByteArray bytes;
    QString reason;
    switch (readFile(m_path, &bytes, &reason)) {
    case ReadResult::Missing:
        // m_writable is left as it is, so the first save can create the file.
        m_values.clear();
        return;
    case ReadResult::Unreadable:
        // Not ours to replace: the program runs on defaults and leaves the file alone.
        qCWarning(lcSettings,
                  "Cannot read the settings in %s (%s); using defaults and not "
                  "saving over it",
                  qUtf8Printable(m_path), qUtf8Printable(reason));
        m_values.clear();
        m_writable = false;
        return;
    case ReadResult::Read:
        if (auto values = parse(bytes, &reason)) {
            m_values = std::move(*values);
            return;
        }
        // Text that does not parse joins the damaged case below the switch.
        break;
    case ReadResult::Damaged:
        break;
    }
    m_values.clear();
    const QString base = m_path + QStringLiteral(".damaged-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = base;
    // Tries the base name, then base-2, base-3 and so on, because rename() would replace a file
    // already there. The link test is needed since exists() follows links and is false for a
    // dangling one.
    for (int n = 2; QFileInfo::exists(aside) || QFileInfo(aside).isSymLink(); ++n)
        aside = base + u'-' + QString::number(n);
    // Old and new name share a folder, so this is a plain rename with no copying.
    if (::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(aside).constData()) !=
        0) {
        qCWarning(lcSettings,
                  "The settings in %s are damaged (%s) and cannot be moved aside "
                  "(%s); using defaults and not saving over them",
                  qUtf8Printable(m_path), qUtf8Printable(reason), std::strerror(errno));
        m_writable = false;
        return;
    }
    m_movedAsideTo = aside;
    // Without a fresh stamp the next set() would take this move for an outside change and load
    // again.
    m_stamp = stampOf(m_path);
    qCWarning(lcSettings,
              "The settings in %s are damaged (%s); moved them to %s and started from "
              "defaults",
              qUtf8Printable(m_path), qUtf8Printable(reason), qUtf8Printable(aside));
}

void SettingsUserDefaults::reloadIfChangedElsewhere()
{
    // When saving is off, a reload would throw away the changes that exist only in memory.
    if (m_writable && !(stampOf(m_path) == m_stamp))
        load();
}

QVariant SettingsUserDefaults::object(const QString& key) const
{
    return m_values.value(key);
}

void SettingsUserDefaults::set(const QString& key, const QVariant& value)
{
    // Must come before the insert, since load() replaces the whole map and would drop the new
    // value.
    reloadIfChangedElsewhere();
    m_values.insert(key, value);
    save();
}

void SettingsUserDefaults::remove(const QString& key)
{
    reloadIfChangedElsewhere();
    // Removing a key that is not there writes nothing.
    if (m_values.remove(key) == 0)
        return;
    save();
}

void SettingsUserDefaults::save()
{
    if (!m_writable)
        return;
    const QByteArray bytes = QJsonDocument(QJsonObject::fromVariantMap(m_values)).toJson();
    // A link to the file (a dotfile manager's) stays a link: its target is replaced.
    const QFileInfo info(m_path);
    // For a dangling link canonicalFilePath() would be empty, so the path itself is used then.
    const QString target = info.isSymLink() && info.exists() ? info.canonicalFilePath() : m_path;
    QString error;
    // The folder may not exist before the first save. If making it fails, error is still empty and
    // the warning names m_path instead.
    if (!QDir().mkpath(QFileInfo(target).absolutePath()) ||
        !AtomicFile::write(target, bytes, kFileMode, &error)) {
        qCWarning(lcSettings,
                  "Could not save the settings: %s; the file keeps its earlier contents",
                  qUtf8Printable(error.isEmpty() ? m_path : error));
        m_saved = false;
        return;
    }
    m_saved = true;
    // Remembers our own write, so that the next change does not mistake it for someone else's.
    m_stamp = stampOf(m_path);
}

} // namespace vespera::platform
