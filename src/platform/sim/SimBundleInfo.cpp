#include "SimBundleInfo.h"

namespace vespera::sim {

SimBundleInfo::SimBundleInfo() = default;

SimBundleInfo::~SimBundleInfo() = default;

std::optional<QString> SimBundleInfo::temporaryDirectory() const
{
    if (m_overridden)
        return m_tempOverride;
    // Made on first use, so a machine that never writes a file leaves none behind.
    if (!m_ownTemp)
        m_ownTemp = std::make_unique<QTemporaryDir>();
    if (!m_ownTemp->isValid())
        return std::nullopt;
    return m_ownTemp->path();
}

} // namespace vespera::sim
