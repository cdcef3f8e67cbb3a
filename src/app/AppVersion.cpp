/*
 * Copies the version text at construction; an empty string, unlike an absent one, does not bring
 * in the fallback.
 */
#include "app/AppVersion.h"

#include "platform/BundleInfo.h"

namespace vespera {

AppVersion::AppVersion(const platform::BundleInfo& bundle)
    : m_text(bundle.shortVersionString().value_or(kFallback))
{}

} // namespace vespera
