/*
 * Reads the bundle's two version strings through the bridge, both by way of stringValue().
 */
#include "MacBundleInfo.h"

#include "platform/mac/MacValues.h"
#include "platform/mac/bridge/MacBridge.h"

namespace vespera::platform::mac {

namespace {

std::optional<QString> stringValue(const char* key)
{
    const QVariant value = takeVariant(vesp_bundle_copy_info_value(key));
    // A value of another type counts as absent and is not converted: a number 42 gives nullopt,
    // not "42".
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

} // namespace

std::optional<QString> MacBundleInfo::shortVersionString() const
{
    return stringValue("CFBundleShortVersionString");
}

std::optional<QString> MacBundleInfo::bundleVersion() const
{
    return stringValue("CFBundleVersion");
}

} // namespace vespera::platform::mac
