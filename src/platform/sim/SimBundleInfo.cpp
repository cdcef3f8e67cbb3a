#include "SimBundleInfo.h"

namespace vespera::sim {

SimBundleInfo::SimBundleInfo()
    : m_ownTemp(std::make_unique<QTemporaryDir>())
{}

SimBundleInfo::~SimBundleInfo() = default;

std::optional<QString> SimBundleInfo::temporaryDirectory() const
{
    if (m_overridden)
        return m_tempOverride;
    if (!m_ownTemp->isValid())
        return std::nullopt;
    return m_ownTemp->path();
}

} // namespace vespera::sim
