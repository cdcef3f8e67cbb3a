/*
 * Stands in for a self-updating updater: a check for updates just logs that the system's packages
 * bring them. Both settings are read from the user defaults at each call, with no copy held here.
 */
#include "PackagedUpdater.h"

#include "platform/LogCategories.h"
#include "platform/UserDefaults.h"

namespace vespera::platform {

PackagedUpdater::PackagedUpdater(UserDefaults& defaults)
    : m_defaults(defaults)
{}

void PackagedUpdater::checkForUpdates()
{
    qCInfo(lcUpdates) << "Updates of this program come with the system's packages";
}

bool PackagedUpdater::automaticallyChecksForUpdates() const
{
    return m_defaults.boolForKey(automaticChecksDefaultsKey);
}

void PackagedUpdater::setAutomaticallyChecksForUpdates(bool value)
{
    // An unchanged value is neither stored nor announced. A new one is stored before the signal,
    // so a slot that calls the getter sees it.
    if (value == automaticallyChecksForUpdates())
        return;
    m_defaults.set(automaticChecksDefaultsKey, value);
    emit automaticallyChecksForUpdatesChanged();
}

bool PackagedUpdater::automaticallyDownloadsUpdates() const
{
    return m_defaults.boolForKey(automaticInstallationDefaultsKey);
}

void PackagedUpdater::setAutomaticallyDownloadsUpdates(bool value)
{
    if (value == automaticallyDownloadsUpdates())
        return;
    m_defaults.set(automaticInstallationDefaultsKey, value);
    emit automaticallyDownloadsUpdatesChanged();
}

} // namespace vespera::platform
