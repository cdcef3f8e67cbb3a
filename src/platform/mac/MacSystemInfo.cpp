/*
 * Reads the system version, hardware model and temporary directory from the bridge on each call,
 * with nothing cached. A failed version query gives a default version, and an unknown model gives
 * an empty string.
 */
#include "MacSystemInfo.h"

#include "platform/mac/MacValues.h"
#include "platform/mac/bridge/MacBridge.h"

#include <QDir>
#include <limits>

namespace vespera::platform::mac {

namespace {

// Narrows without wrapping: 14 stays 14, while -1 or 2147483648 becomes 0.
int versionPart(long value)
{
    return value < 0 || value > std::numeric_limits<int>::max() ? 0 : static_cast<int>(value);
}

} // namespace

OperatingSystemVersion MacSystemInfo::operatingSystemVersion() const
{
    VespSystemVersion version{};
    if (!vesp_system_version(&version))
        return {};
    return {versionPart(version.major), versionPart(version.minor), versionPart(version.patch)};
}

QString MacSystemInfo::hardwareModel() const
{
    // The size first, then the value into a zero-filled buffer of that size.
    return readBridgeString(
        [](char* buffer, long capacity) { return vesp_hardware_model(buffer, capacity); });
}

std::optional<QString> MacSystemInfo::temporaryDirectory() const
{
    const QString path = readBridgeString(
        [](char* buffer, long capacity) { return vesp_temporary_directory(buffer, capacity); });
    // A relative path would depend on the working directory, so it counts as none.
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return std::nullopt;
    return QDir::cleanPath(path);
}

} // namespace vespera::platform::mac
