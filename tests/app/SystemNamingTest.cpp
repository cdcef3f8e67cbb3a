/*
 * Checks the texts that name the operating system, in the Mac's wording and in the generic one.
 * The table-driven part holds one row for each text and runs the row's function against both
 * namings. The later tests start one step further back: SystemNaming::of picks the naming from a
 * machine's system information, and an AppState built over that information has to log in the same
 * wording. There the simulated Mac lends most of the services, while the power events, idle input
 * and backlight are fakes.
 */
#include "app/SystemNaming.h"

#include "app/AppState.h"
#include "app/LevelText.h"
#include "common/LogCapture.h"
#include "common/QtPrinters.h"
#include "common/SimAppServices.h"
#include "engine/FakeMachine.h"
#include "engine/RawLevelTechnique.h"
#include "platform/qt/LinuxSystemInfo.h"
#include "platform/sim/SimBundleInfo.h"

#include <gtest/gtest.h>
#include <ostream>

namespace vespera {
namespace {

// Every text that names the system, as the Mac shows it and as a system without a name of
// its own shows it.
struct NamingCase {
    // Doubles as the suffix of the generated test's name, so it must be unique among the rows and
    // free of spaces and punctuation.
    const char* name;
    // A plain function pointer: the lambdas in the rows convert to it only as long as they capture
    // nothing.
    QString (*text)(const SystemNaming&);
    const char* mac;
    const char* generic;
};
// GoogleTest finds this by argument-dependent lookup and prints the row's name on a failure, where
// it would otherwise dump the bytes of the struct.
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

// Levels 5, 11 and 26 fall into three different zones whose Mac texts name the system. Level 0 is
// the counter-example: its text names no system and has to be the same in both columns.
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
                   ""},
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
    // The underscore keeps the name apart from linux, which GCC and Clang predefine as a macro in
    // their GNU modes on Linux.
    const platform::LinuxSystemInfo linux_;
    EXPECT_TRUE(SystemNaming::of(linux_).isGeneric());
    EXPECT_EQ(SystemNaming::of(linux_).minimumMark(), QStringLiteral("System min"));
}

// The engine's log speaks of the system's inactivity time as the application's texts do: by
// the Mac's name there, generically on a Linux desktop.
TEST(SystemNamingOfAMachine, TheInactivityTimeIsLoggedAsTheMachineNamesItsSystem)
{
    SimAppServices sim;
    platform::LinuxSystemInfo linuxSystem;
    const struct {
        const char* machine;
        // A reference to one of the objects above, so the table copies nothing and must not
        // outlive them.
        platform::SystemInfo& system;
        const char* line;
    } cases[] = {{"Mac", sim.bundle, "macOS inactivity time is now 60.000000 s"},
                 {"Linux", linuxSystem, "The system's inactivity time is now 60.000000 s"}};
    for (const auto& c : cases) {
        // What the state works on is declared before it and is therefore destroyed after it.
        FakeKeyboardBacklight backlight(255);
        FakePowerEvents power;
        FakeIdleInput idle;
        RawLevelTechnique technique{backlight, sim.mac.scheduler()};
        const platform::Platform p = sim.platform();
        const platform::AppServices s = sim.services();
        // Platform and services are put together again field by field to swap in the fakes and
        // this machine's system information. Both rounds get the same kinds of parts except for
        // that information.
        AppState state(
            platform::Platform{p.clock, p.scheduler, p.defaults, p.settings, power, idle},
            technique,
            platform::AppServices{s.loginItem, s.updateFramework, s.windows, s.bundle, c.system,
                                  s.clipboard, s.savePanel, s.mail, s.urlOpener,
                                  s.applicationCenter});
        // Created after the state, so lines logged during its construction cannot reach the
        // compared list.
        LogCapture log{"com.vesp.IdleOff"};
        // The line is expected right after the signal, without advancing the scheduler. The
        // seconds are logged with six decimals, so 60 reads 60.000000.
        emit idle.systemIdleTimeoutChanged(60);
        EXPECT_EQ(log.texts(), QStringList{QString::fromUtf8(c.line)}) << c.machine;
    }
}

} // namespace
} // namespace vespera
