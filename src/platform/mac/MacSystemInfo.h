#pragma once

#include "platform/SystemInfo.h"

namespace vespera::platform::mac {

// The system's own facts: NSProcessInfo's version, sysctl's hw.model, NSTemporaryDirectory.
class MacSystemInfo final : public SystemInfo {
public:
    OperatingSystemVersion operatingSystemVersion() const override;
    QString hardwareModel() const override;
    std::optional<QString> temporaryDirectory() const override;
};

} // namespace vespera::platform::mac
