#pragma once

#include "platform/BundleInfo.h"
#include "platform/SystemInfo.h"

namespace vespera::sim {

// The simulated Mac's bundle and system facts, each settable. It has no private directory
// unless one is given: a folder it made itself would outlive every run that is killed, and
// the program hands its files to the real machine's per-user folder instead.
class SimBundleInfo final : public platform::BundleInfo, public platform::SystemInfo {
public:
    std::optional<QString> shortVersionString() const override { return m_shortVersion; }
    std::optional<QString> bundleVersion() const override { return m_bundleVersion; }
    platform::OperatingSystemVersion operatingSystemVersion() const override { return m_os; }
    QString hardwareModel() const override { return m_model; }
    std::optional<QString> temporaryDirectory() const override { return m_temporaryDirectory; }

    void setShortVersionString(std::optional<QString> value) { m_shortVersion = std::move(value); }
    void setBundleVersion(std::optional<QString> value) { m_bundleVersion = std::move(value); }
    void setOperatingSystemVersion(platform::OperatingSystemVersion value) { m_os = value; }
    void setHardwareModel(QString value) { m_model = std::move(value); }
    // None: no private directory can be had.
    void setTemporaryDirectory(std::optional<QString> value)
    {
        m_temporaryDirectory = std::move(value);
    }

private:
    std::optional<QString> m_shortVersion = QStringLiteral("1.4.2");
    std::optional<QString> m_bundleVersion = QStringLiteral("142");
    platform::OperatingSystemVersion m_os{15, 2, 0};
    QString m_model = QStringLiteral("Mac15,6");
    std::optional<QString> m_temporaryDirectory;
};

} // namespace vespera::sim
