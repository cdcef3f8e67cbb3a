/*
 * Writes the bytes to a temporary file in the target's own folder, because a rename is atomic only
 * within one file system. Mode, contents, flush, size check and close all come before the rename,
 * so a failure in any of them leaves the path untouched.
 */
#include "AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vespera::platform {

namespace {

bool fail(QString* error, const QString& what, int code)
{
    if (error)
        *error = QStringLiteral("%1: %2").arg(what, QString::fromLocal8Bit(std::strerror(code)));
    return false;
}

} // namespace

bool AtomicFile::write(const QString& path, const QByteArray& bytes, mode_t mode, QString* error)
{
    const QFileInfo info(path);
    const QByteArray target = QFile::encodeName(info.absoluteFilePath());
    // For "/etc/a.conf" the template is "/etc/.a.conf.XXXXXX"; mkostemp replaces the X's in this
    // buffer, which afterwards names the real file.
    QByteArray temporary =
        QFile::encodeName(info.absolutePath() + QStringLiteral("/.") + info.fileName()) + ".XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return fail(error, QStringLiteral("cannot create a file beside %1").arg(path), errno);

    // Only for failures while fd is open; the code is taken as an argument before close and unlink
    // can change errno.
    const auto abandon = [&](const QString& what, int code) {
        ::close(fd);
        ::unlink(temporary.constData());
        return fail(error, what, code);
    };
    // mkostemp creates the file with mode 0600, and fchmod, unlike open, is not subject to the
    // umask.
    if (::fchmod(fd, mode) != 0)
        return abandon(QStringLiteral("cannot set the mode of %1").arg(path), errno);
    qsizetype written = 0;
    while (written < bytes.size()) {
        // A write may be partial: if 60 of 100 bytes go out, the next call starts at 60 and asks
        // for 40.
        const ssize_t n =
            ::write(fd, bytes.constData() + written, static_cast<size_t>(bytes.size() - written));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return abandon(QStringLiteral("cannot write %1").arg(path), n < 0 ? errno : ENOSPC);
        written += n;
    }
    if (::fsync(fd) != 0)
        return abandon(QStringLiteral("cannot flush %1").arg(path), errno);
    struct stat writtenInfo {};
    if (::fstat(fd, &writtenInfo) != 0 || writtenInfo.st_size != bytes.size())
        return abandon(QStringLiteral("%1 came out short").arg(path), EIO);
    // A failed close is not retried through abandon, since the descriptor's number may already
    // belong to another file.
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(temporary.constData());
        return fail(error, QStringLiteral("cannot close %1").arg(path), code);
    }
    if (::rename(temporary.constData(), target.constData()) != 0) {
        const int code = errno;
        ::unlink(temporary.constData());
        return fail(error, QStringLiteral("cannot replace %1").arg(path), code);
    }
    // The rename itself reaches the disk with the folder.
    const int directory = ::open(QFile::encodeName(info.absolutePath()).constData(),
                                 O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The new contents are already in place here, so a folder that cannot be opened or flushed
    // does not turn the result into a failure.
    if (directory >= 0) {
        ::fsync(directory);
        ::close(directory);
    }
    return true;
}

} // namespace vespera::platform
