#include "main/CommandLine.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vespera {
namespace {

using Command = CommandLine::Command;

// An LED directory holding one keyboard backlight and one other LED.
const QString& ledsRoot()
{
    // Static, so the folder is made on the first call and shared by the later ones; QTemporaryDir
    // removes it when the process ends.
    static const QTemporaryDir root;
    static const bool made = QDir(root.path()).mkpath(QStringLiteral("tpacpi::kbd_backlight")) &&
                             QDir(root.path()).mkpath(QStringLiteral("input3::capslock"));
    // The path stays empty if either LED folder could not be made.
    static const QString path = made ? root.path() : QString();
    return path;
}

CommandLine::Parsed parse(const QStringList& arguments)
{
    return CommandLine::parse(arguments, QStringLiteral("1.0.0"), ledsRoot());
}

struct Accepted {
    const char* name;
    QStringList arguments;
    Command command;
    // 0 in the rows that pass no level, which pins the default. "--level 0" gives the same number,
    // so only the command tells the two apart.
    int level;
    bool simulated;
    QString device;
};

// GoogleTest finds this overload through the argument's namespace and prints the case's name
// instead of the bytes of the struct.
void PrintTo(const Accepted& c, std::ostream* os)
{
    *os << c.name;
}

class CommandLineAccepts : public ::testing::TestWithParam<Accepted> {};

TEST_P(CommandLineAccepts, TheOptionsItIsGiven)
{
    const Accepted& c = GetParam();
    const CommandLine::Parsed parsed = parse(c.arguments);
    // An assert, because the lines below dereference options. When the list was refused, the
    // parser's own text goes into the failure message.
    ASSERT_TRUE(parsed.options.has_value()) << (parsed.exit ? qPrintable(parsed.exit->text) : "");
    EXPECT_FALSE(parsed.exit.has_value());
    EXPECT_EQ(parsed.options->command, c.command);
    EXPECT_EQ(parsed.options->level, c.level);
    EXPECT_EQ(parsed.options->simulated, c.simulated);
    EXPECT_EQ(parsed.options->device, c.device);
}

// The lambda at the end makes the name field the test's suffix, as in
// Cases/CommandLineAccepts.TheOptionsItIsGiven/Toggle, so names must be unique and hold no spaces.
// Level 26 is the highest one accepted; 27 is in the table of refusals.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineAccepts,
    ::testing::Values(Accepted{"Nothing", {}, Command::none, 0, false, {}},
                      Accepted{"Settings", {"--settings"}, Command::settings, 0, false, {}},
                      Accepted{"LevelOff", {"--level", "0"}, Command::level, 0, false, {}},
                      Accepted{"LevelTop", {"--level=26"}, Command::level, 26, false, {}},
                      Accepted{"Brighter", {"--brighter"}, Command::brighter, 0, false, {}},
                      Accepted{"Dimmer", {"--dimmer"}, Command::dimmer, 0, false, {}},
                      Accepted{"Toggle", {"--toggle"}, Command::toggle, 0, false, {}},
                      Accepted{"Status", {"--status"}, Command::status, 0, false, {}},
                      Accepted{"Simulated", {"--simulated"}, Command::none, 0, true, {}},
                      Accepted{"Device",
                               {"--device", "tpacpi::kbd_backlight"},
                               Command::none,
                               0,
                               false,
                               "tpacpi::kbd_backlight"},
                      Accepted{"DeviceNotAKeyboard",
                               {"--device=input3::capslock"},
                               Command::none,
                               0,
                               false,
                               "input3::capslock"}),
    [](const auto& param) { return std::string(param.param.name); });

struct Refused {
    const char* name;
    QStringList arguments;
    int status;
    // A fragment that must occur somewhere in the text, so rewording the rest of the message
    // breaks no row.
    const char* saying;
};

void PrintTo(const Refused& c, std::ostream* os)
{
    *os << c.name;
}

class CommandLineStops : public ::testing::TestWithParam<Refused> {};

TEST_P(CommandLineStops, WithTheRightStatusAndText)
{
    const Refused& c = GetParam();
    const CommandLine::Parsed parsed = parse(c.arguments);
    ASSERT_TRUE(parsed.exit.has_value());
    EXPECT_FALSE(parsed.options.has_value());
    EXPECT_EQ(parsed.exit->status, c.status);
    EXPECT_TRUE(parsed.exit->text.contains(QString::fromUtf8(c.saying)))
        << qPrintable(parsed.exit->text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandLineStops,
    ::testing::Values(
        Refused{"Help", {"--help"}, 0, "--brighter"},
        Refused{"HelpGivesTheReplaceWait", {"--help"}, 0, "up to 10 s"},
        Refused{"HelpNamesTheProgram", {"--help"}, 0, "Usage: vespera [options]\n"},
        Refused{"UsageAfterAnErrorNamesTheProgram",
                {"--brightest"},
                2,
                "\n\nUsage: vespera [options]\n"},
        Refused{"Version", {"--version"}, 0, "vespera 1.0.0"},
        Refused{"UnknownOption", {"--brightest"}, 2, "brightest"},
        Refused{"Positional", {"now"}, 2, "now"},
        Refused{"LevelAboveTheScale", {"--level", "27"}, 2, "0 to 26"},
        Refused{"LevelBelowTheScale", {"--level", "-1"}, 2, "0 to 26"},
        Refused{"LevelNotANumber", {"--level", "five"}, 2, "0 to 26"},
        Refused{"LevelWithoutValue", {"--level"}, 2, "level"},
        Refused{"TwoCommands", {"--brighter", "--dimmer"}, 2, "one command"},
        // A device that is not there would leave the program on the simulated
        // Mac, beside the real backlight; the keyboard's LEDs are named instead.
        Refused{"DeviceNotThere", {"--device", "nosuch"}, 2, "nosuch: there is no such LED in "},
        Refused{"DeviceNotThereNamesTheKeyboards",
                {"--device", "kbd_backlight"},
                2,
                "its keyboard backlights: tpacpi::kbd_backlight.\n"},
        Refused{"DeviceEmpty", {"--device="}, 2, "no such LED"},
        Refused{"DeviceAPath", {"--device", "../leds/tpacpi::kbd_backlight"}, 2, "no such LED"}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace
} // namespace vespera
