#pragma once

#include <QString>
#include <optional>

namespace vespera::platform {

// The main bundle's information dictionary.
class BundleInfo {
public:
    virtual ~BundleInfo() = default;

    // "CFBundleShortVersionString"; none when absent or not a string.
    virtual std::optional<QString> shortVersionString() const = 0;
    // "CFBundleVersion"; none when absent or not a string.
    virtual std::optional<QString> bundleVersion() const = 0;
};

} // namespace vespera::platform
