/*
 * Describes a simulated Mac with a chosen version and model on top of the real Linux host, and
 * checks the four lines by position: machine, macOS version, model and host.
 */
#include "main/SimulatedSystemInfo.h"

#include "common/QtPrinters.h"
#include "platform/sim/SimBundleInfo.h"

#include <gtest/gtest.h>

namespace vespera {
namespace {

TEST(SimulatedSystemInfo, SaysPlainlyItIsSimulatedAndKeepsTheMacsLines)
{
    sim::SimBundleInfo mac;
    mac.setOperatingSystemVersion({14, 5, 0});
    mac.setHardwareModel(QStringLiteral("Mac14,2"));
    const platform::LinuxSystemInfo host;
    const SimulatedSystemInfo system(mac, host);

    const QStringList lines = system.describe();
    ASSERT_EQ(lines.size(), 4);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("Machine: Simulated Mac (")))
        << lines[0].toStdString();
    // The zero patch number is kept: {14, 5, 0} reads 14.5.0, not 14.5.
    EXPECT_EQ(lines[1], QStringLiteral("macOS: 14.5.0"));
    EXPECT_EQ(lines[2], QStringLiteral("Mac Model: Mac14,2"));
    // The real system under the simulation, for a bug report.
    EXPECT_TRUE(lines[3].startsWith(QStringLiteral("Runs on: "))) << lines[3].toStdString();
    EXPECT_TRUE(lines[3].contains(platform::LinuxSystemInfo::kernel())) << lines[3].toStdString();
    // Its texts are the Mac's.
    EXPECT_EQ(system.systemName(), QStringLiteral("macOS"));
}

} // namespace
} // namespace vespera
