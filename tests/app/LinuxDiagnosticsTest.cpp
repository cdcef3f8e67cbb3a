/*
 * Checks the diagnostic report on a Linux machine whose keyboard light takes raw values.
 * LinuxReport assembles such a machine from fakes, temporary files and the simulated Mac's
 * remaining services, starts an AppState on it and returns the report as lines. One test compares
 * a whole report; the table puts the light into unusual conditions and compares the engine
 * section. The tests pass through the same AppState and Diagnostics code as on a Mac, so they also
 * check that no Mac wording slips in.
 */
#include "app/AppState.h"
#include "app/Diagnostics.h"
#include "common/QtPrinters.h"
#include "common/SimAppServices.h"
#include "engine/FakeMachine.h"
#include "engine/KeyboardBrightnessController.h"
#include "engine/RawLevelTechnique.h"
#include "platform/DefaultsKeys.h"
#include "platform/qt/LinuxSystemInfo.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>

namespace vespera {
namespace {

// Stands in for the date function so that the "Generated" line is predictable.
QString placeholderDateText()
{
    return QStringLiteral("<date>");
}

// A fatal assertion leaves this function alone, so after a failed open the caller carries on and
// the test is merely marked as failed.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// A Linux laptop as the report sees it: an LED driven by raw values, a distribution and a
// model read from files, and power and input sources that report no display sleep. The
// services that are not the machine's facts come from the simulated Mac's.
class LinuxReport {
public:
    LinuxReport(int maxBrightness, int raw)
        : backlight(maxBrightness, raw)
    {
        // The system member was built before this body runs and was given just the paths. The
        // files are in place before the state is created and a report is made.
        writeFile(dir.filePath(QStringLiteral("os-release")),
                  "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
        writeFile(dir.filePath(QStringLiteral("product_name")), "ThinkPad X1 Carbon\n");
        const platform::Platform p = sim.platform();
        const platform::AppServices s = sim.services();
        // Power and idle input are replaced by fakes without display sleep, and the technique and
        // the system information are Linux ones. The other services are borrowed from the
        // simulation, so its scheduler still drives time.
        state = std::make_unique<AppState>(
            platform::Platform{p.clock, p.scheduler, p.defaults, p.settings, power, idle},
            technique,
            platform::AppServices{s.loginItem, s.updateFramework, s.windows, s.bundle, system,
                                  s.clipboard, s.savePanel, s.mail, s.urlOpener,
                                  s.applicationCenter});
        // Called directly, because no relaunch marker is set that would make the state start by
        // itself.
        state->start();
    }

    void setLevel(int level)
    {
        // Returns with the light at its final raw value, so a report read afterwards does not
        // catch it halfway.
        state->brightnessController().setLevel(level);
        sim.mac.advance(2); // past the fade
    }
    QStringList lines() const
    {
        return Diagnostics::buildReport(*state, placeholderDateText).split(QLatin1Char('\n'));
    }

    // The order of the members is a rule: the technique refers to the backlight and the
    // simulation, and the system information to the directory, so those come first. The state uses
    // them all and is declared last, which makes it the first to be destroyed.
    QTemporaryDir dir;
    SimAppServices sim;
    FakeKeyboardBacklight backlight;
    FakePowerEvents power;
    FakeIdleInput idle;
    RawLevelTechnique technique{backlight, sim.mac.scheduler()};
    platform::LinuxSystemInfo system{{dir.filePath(QStringLiteral("product_name"))},
                                     dir.path(),
                                     {dir.filePath(QStringLiteral("os-release"))}};
    std::unique_ptr<AppState> state;
};

TEST(LinuxDiagnostics, WholeReportOfALitLed)
{
    LinuxReport machine(255, 0);
    machine.setLevel(18);
    // Level 18 asks for 50% of 255, which is 127.5 and becomes 128. The kernel line is read from
    // the machine running the test, since its value cannot be fixed here.
    const QStringList expected = {
        QStringLiteral("Vespera Diagnostic Report"),
        QStringLiteral("===================================="),
        QStringLiteral("Generated: <date>"),
        QString(),
        QStringLiteral("App"),
        QStringLiteral("---"),
        QStringLiteral("Version: 1.4.2 (142)"),
        QStringLiteral("Distribution: Debian GNU/Linux 12 (bookworm)"),
        QStringLiteral("Kernel: ") + platform::LinuxSystemInfo::kernel(),
        QStringLiteral("Model: ThinkPad X1 Carbon"),
        QString(),
        QStringLiteral("Brightness Engine"),
        QStringLiteral("-----------------"),
        QStringLiteral("Keyboard backlight: test::kbd_backlight"),
        QStringLiteral("Max brightness: 255"),
        QStringLiteral("Writer: Test"),
        QStringLiteral("Raw value now: 128"),
        QStringLiteral("Raw for level 18: 128 of 255 (asks for 50% of full light)"),
        QStringLiteral("Active backend: Test"),
        QStringLiteral("Current level: 18"),
        QStringLiteral("Is active: true"),
        QStringLiteral("Off after inactivity: Never (follows the system, the system's is Never)"),
        QStringLiteral("Wake only for keystrokes: false"),
        QStringLiteral("Ignore external keyboards: false"),
        QStringLiteral("Off for inactivity now: false"),
        QStringLiteral("Sleep sources: test"),
        QStringLiteral("Input sources: test"),
        QStringLiteral("Display sleep: not reported"),
    };
    EXPECT_EQ(machine.lines(), expected);
}

struct LinuxCase {
    const char* name;
    int maxBrightness;
    // The light's raw value before the program starts, from which it takes its first level.
    int startRaw;
    void (*act)(LinuxReport&);
    QStringList engineLines; // from "Keyboard backlight:" to "Is active:"
};
void PrintTo(const LinuxCase& c, std::ostream* os)
{
    *os << c.name;
}

class LinuxDiagnosticsCases : public ::testing::TestWithParam<LinuxCase> {};

TEST_P(LinuxDiagnosticsCases, EngineLinesTellTheLedAsItIs)
{
    const LinuxCase& c = GetParam();
    LinuxReport machine(c.maxBrightness, c.startRaw);
    // Acts on a program that has already started, so what it changes must be noticed while
    // running.
    c.act(machine);
    const QStringList lines = machine.lines();
    // The search compares whole lines, so the shorter ruler under "App" does not match. A missing
    // ruler gives -1, which becomes 0 and is caught by the assertion below.
    const qsizetype first = lines.indexOf(QStringLiteral("-----------------")) + 1;
    ASSERT_GT(first, 0);
    // Compares as many lines as the case lists, since a light that cannot be written to adds a
    // line with the reason.
    EXPECT_EQ(lines.mid(first, c.engineLines.size()), c.engineLines);
    // Nothing in it claims a Mac.
    for (const QString& line : lines) {
        EXPECT_FALSE(line.contains(QStringLiteral("macOS"))) << line.toStdString();
        // The space after the word catches labels such as "Mac Model", while the check above
        // covers the system's name.
        EXPECT_FALSE(line.contains(QStringLiteral("Mac "))) << line.toStdString();
    }
}

// On a light with three steps, 0.7292% is about 0.02 and would round to 0, yet the raw value is 1,
// so a lit level does not end up dark. On the fine scale, 18.75% of 255 is 47.8 and becomes 48.
INSTANTIATE_TEST_SUITE_P(
    Cases, LinuxDiagnosticsCases,
    ::testing::Values(
        LinuxCase{"SubMinimumOnACoarseLed",
                  3,
                  0,
                  [](LinuxReport& m) { m.setLevel(5); },
                  {"Keyboard backlight: test::kbd_backlight", "Max brightness: 3", "Writer: Test",
                   "Raw value now: 1", "Raw for level 5: 1 of 3 (asks for 0.7292% of full light)",
                   "Active backend: Test", "Current level: 5", "Is active: true"}},
        LinuxCase{"NotWritable",
                  255,
                  40,
                  [](LinuxReport& m) {
                      // No level is set here: level 13 comes from the starting value of 40. Raw 40
                      // and the 48 that belongs to level 13 differ because nothing has been
                      // written to the light.
                      m.backlight.refuseWrites(QStringLiteral("Not the foreground session."));
                  },
                  {"Keyboard backlight: test::kbd_backlight", "Max brightness: 255", "Writer: none",
                   "Not writable: Not the foreground session.", "Raw value now: 40",
                   "Raw for level 13: 48 of 255 (asks for 18.75% of full light)",
                   "Active backend: None", "Current level: 13", "Is active: true"}},
        LinuxCase{"ChangedByTheKeys",
                  100,
                  0,
                  [](LinuxReport& m) {
                      m.setLevel(18);
                      // Level 18 would be raw 50 of 100. Moving the light to 25, a quarter, makes
                      // the program take over level 14, so the report follows the light and not
                      // the last request.
                      m.backlight.pressKeysTo(25);
                  },
                  {"Keyboard backlight: test::kbd_backlight", "Max brightness: 100", "Writer: Test",
                   "Raw value now: 25", "Raw for level 14: 25 of 100 (asks for 25% of full light)",
                   "Active backend: Test", "Current level: 14", "Is active: true"}},
        LinuxCase{"OffAfterInactivity",
                  255,
                  0,
                  [](LinuxReport& m) {
                      // Set after the start, so the timeout has to take effect in the running
                      // program. Advancing by 10 goes past the 5 allowed: the raw value drops to
                      // 0, while the level stays 18 and active, ready to be lit again.
                      m.sim.mac.defaults().set(keys::kIdleOffTimeout, 5.0);
                      m.setLevel(18);
                      m.sim.mac.advance(10);
                  },
                  {"Keyboard backlight: test::kbd_backlight", "Max brightness: 255", "Writer: Test",
                   "Raw value now: 0", "Raw for level 18: 128 of 255 (asks for 50% of full light)",
                   "Active backend: Test", "Current level: 18", "Is active: true"}}),
    [](const auto& tested) { return std::string(tested.param.name); });

} // namespace
} // namespace vespera
