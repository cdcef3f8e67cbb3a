#pragma once

#include "platform/BundleInfo.h"

namespace vespera::platform {

// The version strings the build was configured with.
class BuildBundleInfo final : public BundleInfo {
public:
    // The project version and build number of this build; an empty build number counts
    // as absent.
    BuildBundleInfo();
    BuildBundleInfo(std::optional<QString> shortVersion, std::optional<QString> bundleVersion);

    std::optional<QString> shortVersionString() const override { return m_shortVersion; }
    std::optional<QString> bundleVersion() const override { return m_bundleVersion; }

private:
    std::optional<QString> m_shortVersion;
    std::optional<QString> m_bundleVersion;
};

} // namespace vespera::platform
