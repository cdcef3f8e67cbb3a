#pragma once

#include <QString>

namespace vespera::platform {

// The values match SMAppServiceStatus, so "enabled" is 1 wherever the status is compared.
enum class LoginItemStatus {
    NotRegistered = 0,
    Enabled = 1,
    RequiresApproval = 2,
    NotFound = 3,
};

// The main application's login item (SMAppService mainAppService's role).
// Every operation may be called from any thread; implementations lock as needed.
class LoginItemService {
public:
    virtual ~LoginItemService() = default;

    virtual LoginItemStatus status() const = 0;
    // Each answers whether it succeeded; on failure a readable reason goes to *error when
    // error is not null.
    virtual bool registerItem(QString* error) = 0;
    virtual bool unregisterItem(QString* error) = 0;
};

} // namespace vespera::platform
