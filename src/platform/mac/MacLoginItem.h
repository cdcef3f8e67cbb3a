#pragma once

#include "platform/LoginItemService.h"

#include <QMutex>

namespace vespera::platform::mac {

// The main application's login item (SMAppService). Calls are serialised: the application
// registers from a background task while the settings may read the status.
class MacLoginItem final : public LoginItemService {
public:
    LoginItemStatus status() const override;
    bool registerItem(QString* error) override;
    bool unregisterItem(QString* error) override;

private:
    mutable QMutex m_mutex;
};

} // namespace vespera::platform::mac
