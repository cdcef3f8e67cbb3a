/*
 * Reads and changes the login item through the bridge, mapping its status numbers to
 * LoginItemStatus and its C error buffer to a QString. Each public method holds the mutex for the
 * whole bridge call, so a status read waits for a running registration to finish.
 */
#include "MacLoginItem.h"

#include "platform/mac/bridge/MacBridge.h"

namespace vespera::platform::mac {

namespace {

constexpr long kReasonCapacity = 512;

// A null error drops the reason, and success leaves the caller's string untouched.
bool change(bool (*call)(char*, long), QString* error)
{
    QByteArray reason(kReasonCapacity, '\0');
    if (call(reason.data(), kReasonCapacity))
        return true;
    if (error)
        *error = QString::fromUtf8(reason.constData());
    return false;
}

} // namespace

LoginItemStatus MacLoginItem::status() const
{
    QMutexLocker lock(&m_mutex);
    switch (vesp_login_item_status()) {
    case VespLoginItemNotRegistered:
        return LoginItemStatus::NotRegistered;
    case VespLoginItemEnabled:
        return LoginItemStatus::Enabled;
    case VespLoginItemRequiresApproval:
        return LoginItemStatus::RequiresApproval;
    default:
        return LoginItemStatus::NotFound;
    }
}

bool MacLoginItem::registerItem(QString* error)
{
    QMutexLocker lock(&m_mutex);
    return change(&vesp_login_item_register, error);
}

bool MacLoginItem::unregisterItem(QString* error)
{
    QMutexLocker lock(&m_mutex);
    return change(&vesp_login_item_unregister, error);
}

} // namespace vespera::platform::mac
