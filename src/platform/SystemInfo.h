#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace vespera::platform {

struct OperatingSystemVersion {
    int majorVersion = 0;
    int minorVersion = 0;
    int patchVersion = 0;
};

// Facts about the machine and the user's session.
class SystemInfo {
public:
    virtual ~SystemInfo() = default;

    virtual OperatingSystemVersion operatingSystemVersion() const = 0;
    // The hardware model identifier (hw.model's role); empty when unknown.
    virtual QString hardwareModel() const = 0;
    // A directory for the user's temporary files that only the user can enter; none when
    // no such directory can be had.
    virtual std::optional<QString> temporaryDirectory() const = 0;

    // The name the program's texts give the system whose own brightness range the standard
    // levels are ("macOS"); empty where the texts speak of "the system" instead. A Mac by
    // default, as the version and the model above are a Mac's notions.
    virtual QString systemName() const;
    // The name the texts give the computer itself ("Mac"); empty where they say "you log in".
    virtual QString machineName() const;
    // Lines for the diagnostics report saying what machine this is. By default a Mac's: its
    // system version and its model identifier (up to its first NUL).
    virtual QStringList describe() const;
};

} // namespace vespera::platform
