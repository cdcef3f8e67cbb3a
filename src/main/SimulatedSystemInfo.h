#pragma once

#include "platform/SystemInfo.h"
#include "platform/qt/LinuxSystemInfo.h"

namespace vespera {

// The simulated Mac's facts as the program's: it names itself macOS and reports the
// simulation's system and model, and says plainly that they are simulated and on which real
// system the simulation runs.
class SimulatedSystemInfo final : public platform::SystemInfo {
public:
    // `host`: the real system the simulation runs on.
    SimulatedSystemInfo(const platform::SystemInfo& mac, const platform::LinuxSystemInfo& host)
        : m_mac(mac)
        , m_host(host)
    {}

    platform::OperatingSystemVersion operatingSystemVersion() const override
    {
        return m_mac.operatingSystemVersion();
    }
    QString hardwareModel() const override { return m_mac.hardwareModel(); }
    std::optional<QString> temporaryDirectory() const override
    {
        return m_mac.temporaryDirectory();
    }
    QString systemName() const override { return m_mac.systemName(); }
    QString machineName() const override { return m_mac.machineName(); }
    QStringList describe() const override
    {
        return QStringList{QStringLiteral("Machine: Simulated Mac (nothing real is lit; its "
                                          "system and model are the simulation's)")} +
               m_mac.describe() +
               QStringList{QStringLiteral("Runs on: %1, %2")
                               .arg(m_host.distribution(), platform::LinuxSystemInfo::kernel())};
    }

private:
    const platform::SystemInfo& m_mac;
    const platform::LinuxSystemInfo& m_host;
};

} // namespace vespera
