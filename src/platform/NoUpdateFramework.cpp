/*
 * Stands in for an updater by logging the stored reason and returning a null controller; the start
 * flag and both delegates are left untouched.
 */
#include "NoUpdateFramework.h"

#include "platform/LogCategories.h"

namespace vespera::platform {

NoUpdateFramework::NoUpdateFramework(QString reason)
    : m_reason(std::move(reason))
{}

std::unique_ptr<UpdaterController>
NoUpdateFramework::makeStandardUpdaterController(bool, UpdaterDelegate&, UserDriverDelegate&)
{
    qCInfo(lcUpdates).noquote() << "Updates are off, their settings hidden:" << m_reason;
    return nullptr;
}

} // namespace vespera::platform
