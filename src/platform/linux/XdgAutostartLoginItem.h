#pragma once

#include "platform/LoginItemService.h"

#include <QHash>
#include <QMutex>
#include <QString>
#include <optional>

namespace vespera::platform {

// The login item as an XDG Autostart entry: $XDG_CONFIG_HOME/autostart/<id>.desktop, which
// shadows an entry of the same name in the system-wide folders ($XDG_CONFIG_DIRS).
//
// The status is what the desktop will do at the next login: the entry it reads (the user's
// if there is one, else a system-wide one) starts this program and is neither Hidden nor
// switched off with X-GNOME-Autostart-enabled=false, whoever wrote it. Registering writes
// our own entry; unregistering removes our own entry, or, where another entry would still
// start the program, writes our own hidden one over it, so the user's choice wins. An
// entry under our name that starts another program is left alone.
//
// Entries are written through AtomicFile (never through a link, never blocking on a FIFO)
// and read without blocking.
class XdgAutostartLoginItem final : public LoginItemService {
public:
    static inline const QString kMarkerKey = QStringLiteral("X-Vespera-Managed");

    // executablePath: the program the entry starts (the running executable).
    XdgAutostartLoginItem(QString applicationId, QString displayName, QString executablePath);

    LoginItemStatus status() const override;
    bool registerItem(QString* error) override;
    bool unregisterItem(QString* error) override;

    // Where the entry lives now; read afresh from the environment on every call.
    QString desktopFilePath() const;
    // The file's whole text as registerItem writes it (with `hidden`, as unregisterItem
    // writes it to shadow another entry); none when the executable's path cannot be written
    // as an Exec program.
    std::optional<QString> desktopFileText(bool hidden = false) const;

private:
    struct Entry {
        bool exists = false;                         // something is at the path
        std::optional<QHash<QString, QString>> keys; // none: not a readable entry
        bool isEmptyFile = false;
    };
    static Entry readEntry(const QString& path);
    bool startsThisProgram(const QHash<QString, QString>& keys) const;
    bool startsAtLogin(const Entry& entry) const;
    bool systemEntryStartsAtLogin() const;
    bool write(const QString& path, bool hidden, QString* error) const;

    const QString m_applicationId;
    const QString m_displayName;
    const QString m_executablePath;
    mutable QMutex m_mutex;
};

} // namespace vespera::platform
