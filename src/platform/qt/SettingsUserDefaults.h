#pragma once

#include "platform/UserDefaults.h"

#include <QSettings>
#include <memory>

namespace vespera::platform {

// User defaults over QSettings. On macOS that is the application's own defaults domain;
// elsewhere a JSON file, which, unlike the INI format, keeps booleans and numbers typed.
class SettingsUserDefaults final : public UserDefaults {
public:
    SettingsUserDefaults(const QString& organization, const QString& application);
    // For tests: a settings file at an explicit path.
    explicit SettingsUserDefaults(const QString& filePath);

    QVariant object(const QString& key) const override;
    void set(const QString& key, const QVariant& value) override;
    void remove(const QString& key) override;

    QString fileName() const { return m_settings->fileName(); }

private:
    std::unique_ptr<QSettings> m_settings;
};

} // namespace vespera::platform
