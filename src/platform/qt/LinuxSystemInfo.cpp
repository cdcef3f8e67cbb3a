#include "LinuxSystemInfo.h"

#include <QDir>
#include <QFile>
#include <QOperatingSystemVersion>
#include <QRegularExpression>
#include <QSysInfo>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace vespera::platform {

namespace {

// Model files are a line of text; anything longer is not a model name.
constexpr qint64 maximumModelBytes = 256;

} // namespace

LinuxSystemInfo::LinuxSystemInfo(QStringList modelFiles, QString tempRoot)
    : m_modelFiles(std::move(modelFiles))
    , m_tempRoot(tempRoot.isEmpty() ? QDir::tempPath() : std::move(tempRoot))
{}

QStringList LinuxSystemInfo::defaultModelFiles()
{
    return {QStringLiteral("/proc/device-tree/model"),
            QStringLiteral("/sys/devices/virtual/dmi/id/product_name")};
}

OperatingSystemVersion LinuxSystemInfo::parseVersion(const QString& text)
{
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
    if (current.type() != QOperatingSystemVersion::Unknown && current.majorVersion() >= 0)
        return {current.majorVersion(), std::max(current.minorVersion(), 0),
                std::max(current.microVersion(), 0)};
    return parseVersion(QSysInfo::kernelVersion());
}

QString LinuxSystemInfo::cleanModelText(const QByteArray& bytes)
{
    const qsizetype nul = bytes.indexOf('\0');
    return QString::fromUtf8(nul < 0 ? bytes : bytes.left(nul)).trimmed();
}

QString LinuxSystemInfo::hardwareModel() const
{
    for (const QString& path : m_modelFiles) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString model = cleanModelText(file.read(maximumModelBytes));
        if (!model.isEmpty())
            return model;
    }
    return {};
}

std::optional<QString> LinuxSystemInfo::privateDirectory(const QString& path, uid_t owner,
                                                         bool create)
{
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return std::nullopt;
    const QByteArray native = QFile::encodeName(path);
    if (create && ::mkdir(native.constData(), S_IRWXU) != 0 && errno != EEXIST)
        return std::nullopt;
    // lstat: a link planted at this path must not lead us elsewhere.
    struct stat info {};
    if (::lstat(native.constData(), &info) != 0)
        return std::nullopt;
    if (!S_ISDIR(info.st_mode) || info.st_uid != owner || (info.st_mode & (S_IRWXG | S_IRWXO)) != 0)
        return std::nullopt;
    return path;
}

std::optional<QString> LinuxSystemInfo::temporaryDirectory() const
{
    const uid_t user = ::geteuid();
    // A folder of our own in the runtime directory: it outlives the program, until logout.
    if (auto runtime = privateDirectory(qEnvironmentVariable("XDG_RUNTIME_DIR"), user, false))
        return privateDirectory(*runtime + QStringLiteral("/vespera"), user, true);
    return privateDirectory(m_tempRoot + QStringLiteral("/vespera-") + QString::number(user), user,
                            true);
}

} // namespace vespera::platform
