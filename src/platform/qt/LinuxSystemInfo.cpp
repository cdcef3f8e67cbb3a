/*
 * Collects what the system says about itself from small text files, uname and Qt, and finds or
 * makes a folder that only this user can enter. File lookups walk their candidates in order and
 * end in a fixed text or an empty string instead of an error. describe() joins distribution(),
 * kernel() and hardwareModel() into display lines. temporaryDirectory() passes its candidates
 * through privateDirectory(), which checks a folder even when it has just made it. The files are
 * read again on each call.
 */
#include "LinuxSystemInfo.h"

#include <QDir>
#include <QFile>
#include <QOperatingSystemVersion>
#include <QRegularExpression>
#include <QSysInfo>
#include <cerrno>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

namespace vespera::platform {

namespace {

// Model files are a line of text; anything longer is not a model name.
constexpr qint64 kMaximumModelBytes = 256;
// An os-release file is a few short lines; a larger one is read only this far.
constexpr qint64 kMaximumOsReleaseBytes = 16 * 1024;

// A value as os-release quotes it: in double quotes a backslash escapes the next character;
// single quotes are taken literally; unquoted, up to the end of the line.
QString unquoted(const QByteArray& raw)
{
    const QByteArray value = raw.trimmed();
    // The length test keeps a lone quote from counting as both the opening and the closing one.
    if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'')
        return QString::fromUtf8(value.mid(1, value.size() - 2));
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
        QByteArray out;
        // Runs between the two quotes. In "a\"b" the backslash is skipped and the quote after it
        // kept, giving a"b. A backslash right before the closing quote has nothing left to escape,
        // so it stays in the text.
        for (qsizetype i = 1; i + 1 < value.size(); ++i) {
            if (value[i] == '\\' && i + 2 < value.size())
                ++i;
            out += value[i];
        }
        return QString::fromUtf8(out);
    }
    return QString::fromUtf8(value);
}

} // namespace

// An empty tempRoot, the default, becomes Qt's temporary path here, so later code can append to
// m_tempRoot without testing it.
LinuxSystemInfo::LinuxSystemInfo(QStringList modelFiles, QString tempRoot,
                                 QStringList osReleaseFiles)
    : m_modelFiles(std::move(modelFiles))
    , m_tempRoot(tempRoot.isEmpty() ? QDir::tempPath() : std::move(tempRoot))
    , m_osReleaseFiles(std::move(osReleaseFiles))
{}

QStringList LinuxSystemInfo::defaultOsReleaseFiles()
{
    return {QStringLiteral("/etc/os-release"), QStringLiteral("/usr/lib/os-release")};
}

QString LinuxSystemInfo::prettyName(const QByteArray& osRelease)
{
    // NAME is only remembered, because PRETTY_NAME may still follow further down; PRETTY_NAME
    // returns at once.
    QString name;
    for (const QByteArray& line : osRelease.split('\n')) {
        const qsizetype equals = line.indexOf('=');
        // Drops comments, lines without an equals sign and lines with nothing before it.
        if (equals <= 0 || line.trimmed().startsWith('#'))
            continue;
        const QByteArray key = line.left(equals).trimmed();
        const QString value = unquoted(line.mid(equals + 1));
        // An empty value counts as absent, so PRETTY_NAME="" still lets NAME be used.
        if (value.isEmpty())
            continue;
        if (key == "PRETTY_NAME")
            return value;
        if (key == "NAME")
            name = value;
    }
    return name.isEmpty() ? QStringLiteral("Linux") : name;
}

QString LinuxSystemInfo::distribution() const
{
    for (const QString& path : m_osReleaseFiles) {
        QFile file(path);
        // The first file that opens decides, whatever it holds: an empty one gives "Linux" from
        // prettyName(), and the next path is not tried.
        if (file.open(QIODevice::ReadOnly))
            return prettyName(file.read(kMaximumOsReleaseBytes));
    }
    return QStringLiteral("unknown");
}

QString LinuxSystemInfo::kernel()
{
    struct utsname names {};
    if (::uname(&names) != 0)
        return QStringLiteral("unknown");
    // Passing the three texts to one arg() call replaces the markers in a single pass, so a
    // percent sign inside a name is not taken for another marker.
    return QStringLiteral("%1 %2 (%3)")
        .arg(QString::fromLocal8Bit(names.sysname), QString::fromLocal8Bit(names.release),
             QString::fromLocal8Bit(names.machine));
}

QStringList LinuxSystemInfo::describe() const
{
    const QString model = hardwareModel();
    return {
        QStringLiteral("Distribution: ") + distribution(),
        QStringLiteral("Kernel: ") + kernel(),
        QStringLiteral("Model: ") + (model.isEmpty() ? QStringLiteral("unknown") : model),
    };
}

QStringList LinuxSystemInfo::defaultModelFiles()
{
    return {QStringLiteral("/proc/device-tree/model"),
            QStringLiteral("/sys/devices/virtual/dmi/id/product_name")};
}

OperatingSystemVersion LinuxSystemInfo::parseVersion(const QString& text)
{
    // Only the first number is required. For "6.1" the third group captures nothing, toInt() fails
    // on the empty text and the part becomes 0; a number too large for int ends as 0 in the same
    // way.
    static const QRegularExpression leading(
        QStringLiteral("^\\s*(\\d+)(?:\\.(\\d+))?(?:\\.(\\d+))?"));
    const auto match = leading.match(text);
    if (!match.hasMatch())
        return {};
    const auto part = [&](int n) {
        bool ok = false;
        const int value = match.captured(n).toInt(&ok);
        return ok ? value : 0;
    };
    return {part(1), part(2), part(3)};
}

OperatingSystemVersion LinuxSystemInfo::operatingSystemVersion() const
{
    const auto current = QOperatingSystemVersion::current();
    // Qt reports an unknown minor or micro version as a negative number, which is raised to 0.
    // When Qt cannot name the system at all, the kernel release is parsed instead.
    if (current.type() != QOperatingSystemVersion::Unknown && current.majorVersion() >= 0)
        return {current.majorVersion(), std::max(current.minorVersion(), 0),
                std::max(current.microVersion(), 0)};
    return parseVersion(QSysInfo::kernelVersion());
}

QString LinuxSystemInfo::cleanModelText(const QByteArray& bytes)
{
    // Device-tree strings end in a NUL, which trimmed() would leave in place because it is not
    // whitespace.
    const qsizetype nul = bytes.indexOf('\0');
    return QString::fromUtf8(nul < 0 ? bytes : bytes.left(nul)).trimmed();
}

QString LinuxSystemInfo::hardwareModel() const
{
    for (const QString& path : m_modelFiles) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString model = cleanModelText(file.read(kMaximumModelBytes));
        // A file that is blank after cleaning is passed over like one that cannot be opened.
        if (!model.isEmpty())
            return model;
    }
    return {};
}

std::optional<QString> LinuxSystemInfo::privateDirectory(const QString& path, uid_t owner,
                                                         bool create)
{
    // The empty test also covers an unset environment variable. A relative path is refused because
    // its meaning would shift with the working directory.
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return std::nullopt;
    const QByteArray native = QFile::encodeName(path);
    // Something already at the path is no failure yet: EEXIST goes on to the checks below, which
    // decide whether it is acceptable.
    if (create && ::mkdir(native.constData(), S_IRWXU) != 0 && errno != EEXIST)
        return std::nullopt;
    // lstat: a link planted at this path must not lead us elsewhere.
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0)
        return std::nullopt;
    // Mode 0700 passes; 0750 fails because a group bit is set, even if the owner is right.
    if (!S_ISDIR(info.st_mode) || info.st_uid != owner || (info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return std::nullopt;
    return path;
}

std::optional<QString> LinuxSystemInfo::temporaryDirectory() const
{
    // The effective user is the one new files and folders will belong to, so ownership is compared
    // with it.
    const uid_t user = ::geteuid();
    // A folder of our own in the runtime directory: it outlives the program, until logout.
    if (auto runtime = privateDirectory(qEnvironmentVariable("XDG_RUNTIME_DIR"), user, false))
        return privateDirectory(*runtime + QStringLiteral("/vespera"), user, true);
    // Used only when the runtime directory itself fails the check; if just its subfolder fails,
    // the result is empty and this path is not tried. The user number keeps accounts apart in a
    // shared folder, as in "/tmp/vespera-1000".
    return privateDirectory(m_tempRoot + QStringLiteral("/vespera-") + QString::number(user), user,
                            true);
}

} // namespace vespera::platform
