#include "app/SystemNaming.h"

#include "app/LevelText.h"
#include "common/QtPrinters.h"
#include "platform/qt/LinuxSystemInfo.h"
#include "platform/sim/SimBundleInfo.h"

#include <gtest/gtest.h>
#include <ostream>

namespace vespera {
namespace {

// Every text that names the system, as the Mac shows it and as a system without a name of
// its own shows it.
struct NamingCase {
    const char* name;
    QString (*text)(const SystemNaming&);
    const char* mac;
    const char* generic;
};
void PrintTo(const NamingCase& c, std::ostream* os)
{
    *os << c.name;
}

class SystemNamingTexts : public ::testing::TestWithParam<NamingCase> {};

TEST_P(SystemNamingTexts, MacTextsStayAsTheyAreAndOthersAreGeneric)
{
    const NamingCase& c = GetParam();
    EXPECT_EQ(c.text(SystemNaming::mac()), QString::fromUtf8(c.mac));
    EXPECT_EQ(c.text(SystemNaming::generic()), QString::fromUtf8(c.generic));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SystemNamingTexts,
    ::testing::Values(
        NamingCase{"ZoneSubMinimum", [](const SystemNaming& n) { return LevelText::zone(5, n); },
                   "Below the macOS minimum", "Below the system minimum"},
        NamingCase{"ZoneMinimum", [](const SystemNaming& n) { return LevelText::zone(11, n); },
                   "The macOS minimum", "The system minimum"},
        NamingCase{"ZoneStandard", [](const SystemNaming& n) { return LevelText::zone(26, n); },
                   "Standard macOS range", "Standard range"},
        NamingCase{"ZoneOff", [](const SystemNaming& n) { return LevelText::zone(0, n); },
                   "Backlight off", "Backlight off"},
        NamingCase{"MinimumMark", [](const SystemNaming& n) { return n.minimumMark(); },
                   "macOS min", "System min"},
        NamingCase{"Tagline", [](const SystemNaming& n) { return n.tagline(); },
                   "Dim your keyboard backlight\nbelow the macOS minimum",
                   "Dim your keyboard backlight\nbelow the system minimum"},
        NamingCase{"SubMinimumNote", [](const SystemNaming& n) { return n.subMinimumNote(); },
                   "You may notice subtle fluctuation or gentle pulsing at sub-minimum "
                   "brightness levels. This is an inherent characteristic of how Vespera "
                   "achieves brightness below the macOS minimum.",
                   "You may notice subtle fluctuation or gentle pulsing at sub-minimum "
                   "brightness levels. This is an inherent characteristic of how Vespera "
                   "achieves brightness below the system minimum."},
        NamingCase{"SystemTimeoutHint", [](const SystemNaming& n) { return n.systemTimeoutHint(); },
                   "Uses \"Turn keyboard backlight off after inactivity\" in System Settings > "
                   "Keyboard",
                   "Uses the desktop's own inactivity time"},
        NamingCase{"LaunchAtLoginDetail",
                   [](const SystemNaming& n) { return n.launchAtLoginDetail(); },
                   "Ready whenever your Mac starts", "Ready whenever you log in"},
        NamingCase{"FollowsSystem", [](const SystemNaming& n) { return n.followsSystem(); },
                   "follows macOS", "follows the system"},
        NamingCase{"SystemTimeoutIs",
                   [](const SystemNaming& n) { return n.systemTimeoutIs(QStringLiteral("60 s")); },
                   "macOS is 60 s", "the system's is 60 s"}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST(SystemNamingOfAMachine, TheMacNamesItselfAndLinuxIsGeneric)
{
    const sim::SimBundleInfo mac;
    EXPECT_FALSE(SystemNaming::of(mac).isGeneric());
    EXPECT_EQ(SystemNaming::of(mac).minimumMark(), QStringLiteral("macOS min"));
    EXPECT_EQ(SystemNaming::of(mac).launchAtLoginDetail(),
              QStringLiteral("Ready whenever your Mac starts"));
    const platform::LinuxSystemInfo linux_;
    EXPECT_TRUE(SystemNaming::of(linux_).isGeneric());
    EXPECT_EQ(SystemNaming::of(linux_).minimumMark(), QStringLiteral("System min"));
}

} // namespace
} // namespace vespera
