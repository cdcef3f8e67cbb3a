#pragma once

#include "platform/UpdateFramework.h"

namespace vespera::platform {

class UserDefaults;

// The updater of a program that the system's package manager keeps up to date: it never
// finds, downloads or installs anything itself. Its two settings are kept (under the same
// keys as a self-updating build) so the settings window still shows what was chosen.
class PackagedUpdater final : public Updater, public UpdaterController {
    Q_OBJECT

public:
    static inline const QString automaticChecksDefaultsKey =
        updateWindowControllerPrefix + QStringLiteral("EnableAutomaticChecks");

    explicit PackagedUpdater(UserDefaults& defaults);

    Updater& updater() override { return *this; }
    void checkForUpdates() override;
    bool automaticallyChecksForUpdates() const override;
    void setAutomaticallyChecksForUpdates(bool value) override;
    bool automaticallyDownloadsUpdates() const override;
    void setAutomaticallyDownloadsUpdates(bool value) override;

private:
    UserDefaults& m_defaults;
};

} // namespace vespera::platform
