#pragma once

#include "platform/BundleInfo.h"

namespace vespera::platform::mac {

// The main bundle's Info.plist.
class MacBundleInfo final : public BundleInfo {
public:
    std::optional<QString> shortVersionString() const override;
    std::optional<QString> bundleVersion() const override;
};

} // namespace vespera::platform::mac
