#pragma once

#include "platform/SystemInfo.h"

namespace vespera {

// The machine's facts from one source and the private directory from another: on the
// simulated Mac the model and system version are the simulation's, while bug reports go to
// a real folder that outlives the program, for the mail program to read.
class DesktopSystemInfo final : public platform::SystemInfo {
public:
    DesktopSystemInfo(const platform::SystemInfo& facts, const platform::SystemInfo& files)
        : m_facts(facts)
        , m_files(files)
    {}

    platform::OperatingSystemVersion operatingSystemVersion() const override
    {
        return m_facts.operatingSystemVersion();
    }
    QString hardwareModel() const override { return m_facts.hardwareModel(); }
    std::optional<QString> temporaryDirectory() const override
    {
        return m_files.temporaryDirectory();
    }
    QString systemName() const override { return m_facts.systemName(); }
    QString machineName() const override { return m_facts.machineName(); }
    QStringList describe() const override { return m_facts.describe(); }

private:
    const platform::SystemInfo& m_facts;
    const platform::SystemInfo& m_files;
};

} // namespace vespera
