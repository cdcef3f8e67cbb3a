#pragma once

#include <QString>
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
};

} // namespace vespera::platform
