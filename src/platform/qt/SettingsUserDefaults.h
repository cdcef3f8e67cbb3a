#pragma once

#include "platform/UserDefaults.h"

#include <QVariantMap>
#include <sys/stat.h>

namespace vespera::platform {

// User defaults in a JSON file of the program's own, which, unlike the INI format, keeps
// booleans and numbers typed: $XDG_CONFIG_HOME/<organization>/<application>.json. Nothing
// else is read (no system-wide or organisation-wide fallbacks).
//
// A file that cannot be read as settings is moved aside to "<name>.damaged-<time>" and
// logged, and the program starts from defaults; it is never written over. Every change is
// written at once through AtomicFile: on a full disk the old file stays whole and the
// failure is logged, while the program goes on with the value in memory. Changes another
// process wrote since are merged: only the key changed here is replaced.
class SettingsUserDefaults final : public UserDefaults {
public:
    SettingsUserDefaults(const QString& organization, const QString& application);
    // For tests: a settings file at an explicit path.
    explicit SettingsUserDefaults(const QString& filePath);

    QVariant object(const QString& key) const override;
    void set(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;

    QString fileName() const { return m_path; }
    // Where the damaged file went, when one was found; empty otherwise.
    QString movedAsideTo() const { return m_movedAsideTo; }
    // False once a write has failed and not been followed by a successful one.
    bool isSaved() const { return m_saved; }

private:
    struct Stamp {
        bool exists = false;
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        timespec modified{};
        bool operator==(const Stamp& other) const;
    };
    static Stamp stampOf(const QString& path);
    void load();
    void reloadIfChangedElsewhere();
    void save();

    QString m_path;
    QVariantMap m_values;
    Stamp m_stamp;
    QString m_movedAsideTo;
    bool m_writable = true;
    bool m_saved = true;
};

} // namespace vespera::platform
