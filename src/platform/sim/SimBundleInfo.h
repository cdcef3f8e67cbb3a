#pragma once

#include "platform/BundleInfo.h"
#include "platform/SystemInfo.h"

#include <QTemporaryDir>
#include <memory>

namespace vespera::sim {

// The simulated Mac's bundle and system facts, each settable; a private temporary
// directory of its own, made on first use, that lives as long as the object.
class SimBundleInfo final : public platform::BundleInfo, public platform::SystemInfo {
public:
    SimBundleInfo();
    ~SimBundleInfo() override;

    std::optional<QString> shortVersionString() const override { return m_shortVersion; }
    std::optional<QString> bundleVersion() const override { return m_bundleVersion; }
    platform::OperatingSystemVersion operatingSystemVersion() const override { return m_os; }
    QString hardwareModel() const override { return m_model; }
    std::optional<QString> temporaryDirectory() const override;

    void setShortVersionString(std::optional<QString> value) { m_shortVersion = std::move(value); }
    void setBundleVersion(std::optional<QString> value) { m_bundleVersion = std::move(value); }
    void setOperatingSystemVersion(platform::OperatingSystemVersion value) { m_os = value; }
    void setHardwareModel(QString value) { m_model = std::move(value); }
    // Replaces the own directory; none: no private directory can be had.
    void setTemporaryDirectory(std::optional<QString> value)
    {
        m_tempOverride = std::move(value);
        m_overridden = true;
    }

private:
    std::optional<QString> m_shortVersion = QStringLiteral("1.4.2");
    std::optional<QString> m_bundleVersion = QStringLiteral("142");
    platform::OperatingSystemVersion m_os{15, 2, 0};
    QString m_model = QStringLiteral("Mac15,6");
    mutable std::unique_ptr<QTemporaryDir> m_ownTemp;
    std::optional<QString> m_tempOverride;
    bool m_overridden = false;
};

} // namespace vespera::sim
