/*
 * Takes the version and build number from macros set by the build and stores each as an optional
 * string, absent when blank; compilation stops if either macro is undefined.
 */
#include "BuildBundleInfo.h"

#ifndef VESPERA_PROJECT_VERSION
#error "VESPERA_PROJECT_VERSION must be defined by the build"
#endif
#ifndef VESPERA_BUILD_NUMBER
#error "VESPERA_BUILD_NUMBER must be defined by the build"
#endif

namespace vespera::platform {

namespace {

std::optional<QString> nonEmpty(const char* text)
{
    // Trimming comes before the test, so text of spaces alone also counts as absent.
    const QString value = QString::fromUtf8(text).trimmed();
    if (value.isEmpty())
        return std::nullopt;
    return value;
}

} // namespace

BuildBundleInfo::BuildBundleInfo()
    : BuildBundleInfo(nonEmpty(VESPERA_PROJECT_VERSION), nonEmpty(VESPERA_BUILD_NUMBER))
{}

BuildBundleInfo::BuildBundleInfo(std::optional<QString> shortVersion,
                                 std::optional<QString> bundleVersion)
    : m_shortVersion(std::move(shortVersion))
    , m_bundleVersion(std::move(bundleVersion))
{}

} // namespace vespera::platform
