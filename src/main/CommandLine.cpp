#include "main/CommandLine.h"

#include "engine/KeyboardBrightnessController.h"
#include "platform/linux/SysfsLed.h"

#include <QCommandLineParser>

namespace vespera {

namespace {

using Controller = KeyboardBrightnessController;

// The parser takes the program's name from the application object, which does not exist
// yet when the command line is read; its usage line would name a placeholder.
QString helpText(const QCommandLineParser& parser)
{
    const QString text = parser.helpText();
    // Only the first line, the parser's own usage line, is replaced; everything from its line
    // break on is kept.
    return QStringLiteral("Usage: vespera [options]") + text.mid(text.indexOf(u'\n'));
}

// For mistakes in the form of the command line, where the option list helps. The message comes
// without a line break, since the blank line is added here. A bad level or LED name gets its own
// short text instead.
QString usageError(QCommandLineParser& parser, const QString& message)
{
    return message + QStringLiteral("\n\n") + helpText(parser);
}

// Why the LED asked for cannot be driven, naming the ones that could be.
QString missingDevice(const QString& name, const QString& ledsRoot)
{
    const QStringList keyboardLeds = platform::SysfsLed::keyboardBacklights(ledsRoot);
    // The three texts go into one arg() call, which fills the places in a single pass: a typed
    // name that itself contains "%2" is printed as it is. Chained calls would replace it.
    return QStringLiteral("--device %1: there is no such LED in %2; %3.\n")
        .arg(name, ledsRoot,
             keyboardLeds.isEmpty() ? QStringLiteral("it holds no keyboard backlight")
                                    : QStringLiteral("its keyboard backlights: ") +
                                          keyboardLeds.join(QStringLiteral(", ")));
}

} // namespace

CommandLine::Parsed CommandLine::parse(const QStringList& arguments, const QString& version)
{
    return parse(arguments, version, QLatin1String(platform::SysfsLed::kDefaultRoot));
}

CommandLine::Parsed CommandLine::parse(const QStringList& arguments, const QString& version,
                                       const QString& ledsRoot)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Keyboard backlight levels below the system minimum, off when idle."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Print the options and exit."));
    const QCommandLineOption versionOption({QStringLiteral("v"), QStringLiteral("version")},
                                           QStringLiteral("Print the version and exit."));
    const QCommandLineOption settings(
        QStringLiteral("settings"),
        QStringLiteral("Open the settings window (starting the program if needed)."));
    const QCommandLineOption level(
        QStringLiteral("level"),
        QStringLiteral("Set the running program to level N, 0 (off) to %1.")
            .arg(Controller::kMaxLevel),
        QStringLiteral("N"));
    const QCommandLineOption brighter(QStringLiteral("brighter"),
                                      QStringLiteral("One level brighter."));
    const QCommandLineOption dimmer(QStringLiteral("dimmer"), QStringLiteral("One level dimmer."));
    const QCommandLineOption toggle(
        QStringLiteral("toggle"), QStringLiteral("Off, or back to the last level it was lit at."));
    const QCommandLineOption status(
        QStringLiteral("status"),
        QStringLiteral("Print the level, its zone and whether the keys are off for inactivity."));
    const QCommandLineOption simulated(
        QStringLiteral("simulated"),
        QStringLiteral("Run on the simulated keyboard backlight even where a real one is found."));
    const QCommandLineOption device(
        QStringLiteral("device"),
        QStringLiteral("Drive the LED called NAME in /sys/class/leds instead of the one found."),
        QStringLiteral("NAME"));
    const QCommandLineOption replace(
        QStringLiteral("replace"),
        QStringLiteral("Wait up to %1 s for the running program to end, then take its place; "
                       "if it is still running then, hand over to it.")
            .arg(kReplaceWaitMs / 1000));
    parser.addOptions({help, versionOption, settings, level, brighter, dimmer, toggle, status,
                       simulated, device, replace});

    Parsed parsed;
    // The program's name is not among the arguments; the parser wants one in its place.
    if (!parser.parse(QStringList{QStringLiteral("vespera")} + arguments)) {
        parsed.exit = Exit{usageError(parser, parser.errorText()), 2};
        return parsed;
    }
    if (parser.isSet(help)) {
        parsed.exit = Exit{helpText(parser), 0};
        return parsed;
    }
    if (parser.isSet(versionOption)) {
        parsed.exit = Exit{QStringLiteral("vespera %1\n").arg(version), 0};
        return parsed;
    }
    if (!parser.positionalArguments().isEmpty()) {
        parsed.exit = Exit{usageError(parser, QStringLiteral("Unexpected argument: %1")
                                                  .arg(parser.positionalArguments().first())),
                           2};
        return parsed;
    }

    CommandLine options;
    const std::pair<const QCommandLineOption*, Command> commands[] = {
        {&settings, Command::settings}, {&level, Command::level},   {&brighter, Command::brighter},
        {&dimmer, Command::dimmer},     {&toggle, Command::toggle}, {&status, Command::status},
    };
    int given = 0;
    for (const auto& [option, command] : commands) {
        if (parser.isSet(*option)) {
            options.command = command;
            ++given;
        }
    }
    if (given > 1) {
        parsed.exit = Exit{usageError(parser, QStringLiteral("Give one command at a time.")), 2};
        return parsed;
    }
    if (options.command == Command::level) {
        bool isNumber = false;
        options.level = parser.value(level).toInt(&isNumber);
        if (!isNumber || options.level < Controller::kMinLevel ||
            options.level > Controller::kMaxLevel) {
            parsed.exit = Exit{QStringLiteral("--level takes a whole number from %1 to %2.\n")
                                   .arg(Controller::kMinLevel)
                                   .arg(Controller::kMaxLevel),
                               2};
            return parsed;
        }
    }
    options.simulated = parser.isSet(simulated);
    options.device = parser.value(device);
    if (parser.isSet(device) && !platform::SysfsLed::exists(ledsRoot, options.device)) {
        parsed.exit = Exit{missingDevice(options.device, ledsRoot), 2};
        return parsed;
    }
    options.replace = parser.isSet(replace);
    parsed.options = options;
    return parsed;
}

// The name alone; the number for a level stays in the level field. The switch has no default, so a
// compiler can warn when a new command lacks a name here.
QString CommandLine::requestName() const
{
    switch (command) {
    case Command::none:
        return QStringLiteral("show-panel");
    case Command::settings:
        return QStringLiteral("show-settings");
    case Command::level:
        return QStringLiteral("level");
    case Command::brighter:
        return QStringLiteral("brighter");
    case Command::dimmer:
        return QStringLiteral("dimmer");
    case Command::toggle:
        return QStringLiteral("toggle");
    case Command::status:
        return QStringLiteral("status");
    }
    return {};
}

} // namespace vespera
