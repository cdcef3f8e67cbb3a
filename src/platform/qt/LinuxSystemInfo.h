#pragma once

#include "platform/SystemInfo.h"

#include <QStringList>
#include <sys/types.h>

namespace vespera::platform {

// The machine as Linux describes it, and a private directory for temporary files.
class LinuxSystemInfo final : public SystemInfo {
public:
    // modelFiles: read in order, the first with text wins. tempRoot: where the private
    // directory is made when $XDG_RUNTIME_DIR is not usable. osReleaseFiles: the
    // distribution's os-release, the first that can be read wins.
    explicit LinuxSystemInfo(QStringList modelFiles = defaultModelFiles(),
                             QString tempRoot = QString(),
                             QStringList osReleaseFiles = defaultOsReleaseFiles());

    OperatingSystemVersion operatingSystemVersion() const override;
    QString hardwareModel() const override;
    std::optional<QString> temporaryDirectory() const override;
    // No system minimum has a name here: the texts say "the system".
    QString systemName() const override { return {}; }
    QString machineName() const override { return {}; }
    // "Distribution:", "Kernel:" and "Model:".
    QStringList describe() const override;

    // The distribution's pretty name, "unknown" when no os-release can be read.
    QString distribution() const;
    // The running kernel as uname tells it: "Linux 6.1.0-18-amd64 (x86_64)".
    static QString kernel();

    static QStringList defaultModelFiles();
    static QStringList defaultOsReleaseFiles();
    // PRETTY_NAME of an os-release text, unquoted; NAME without it; "Linux" without both.
    static QString prettyName(const QByteArray& osRelease);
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
    QStringList m_osReleaseFiles;
};

} // namespace vespera::platform
