#include "platform/sim/SimBundleInfo.h"

#include "ScopedEnvironment.h"
#include "platform/sim/SimulatedMac.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vespera;

namespace {

// Every run of the simulated Mac that was killed left a folder of its own in the temporary
// directory: asking it for its private directory must not make one.
TEST(SimBundleInfo, LeavesNothingInTheTemporaryDirectory)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const ScopedEnvironment tmpdir("TMPDIR", temp.path().toLocal8Bit());
    ASSERT_EQ(QDir::tempPath(), temp.path());

    sim::SimulatedMac mac;
    EXPECT_EQ(mac.appServices().system.temporaryDirectory(), std::nullopt)
        << "none unless the machine gives one";
    mac.bundle().setTemporaryDirectory(QStringLiteral("/run/user/1000/vespera"));
    EXPECT_EQ(mac.bundle().temporaryDirectory(), QStringLiteral("/run/user/1000/vespera"));
    EXPECT_TRUE(QDir(temp.path()).isEmpty());
}

} // namespace
