#pragma once

#include "platform/SystemInfo.h"

#include <QStringList>
#include <sys/types.h>

namespace vespera::platform {

// The machine as Linux describes it, and a private directory for temporary files.
class LinuxSystemInfo final : public SystemInfo {
public:
    // modelFiles: read in order, the first with text wins. tempRoot: where the private
    // directory is made when $XDG_RUNTIME_DIR is not usable.
    explicit LinuxSystemInfo(QStringList modelFiles = defaultModelFiles(),
                             QString tempRoot = QString());

    OperatingSystemVersion operatingSystemVersion() const override;
    QString hardwareModel() const override;
    std::optional<QString> temporaryDirectory() const override;

    static QStringList defaultModelFiles();
    // "6.1.0-18-amd64" -> 6.1.0; missing parts are 0.
    static OperatingSystemVersion parseVersion(const QString& text);
    // Text up to the first NUL, without surrounding whitespace.
    static QString cleanModelText(const QByteArray& bytes);
    // path itself when it is a real directory (not a link) owned by `owner` that nobody
    // else may enter or change; with `create`, a missing directory is made with mode 0700
    // first.
    static std::optional<QString> privateDirectory(const QString& path, uid_t owner, bool create);

private:
    QStringList m_modelFiles;
    QString m_tempRoot;
};

} // namespace vespera::platform
