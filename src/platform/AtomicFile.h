#pragma once

#include <QByteArray>
#include <QString>
#include <sys/types.h>

namespace vespera::platform {

// Replaces a file in one step: the bytes go to a new file beside it, every write and the
// flush to disk are checked, and only a complete copy is renamed over the path. On any
// failure (a full disk, a size limit) the old file stays as it was and the new one is
// removed. The rename replaces a link or a special file at the path itself, never what a
// link points to, and nothing here opens the old file, so a FIFO there cannot block.
class AtomicFile {
public:
    // False on failure, with the reason in *error when error is not null.
    static bool write(const QString& path, const QByteArray& bytes, mode_t mode,
                      QString* error = nullptr);
};

} // namespace vespera::platform
