#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace vespera {

// The program's options. Without a command it starts (or shows the running program's panel);
// a command is handed to the running program.
struct CommandLine {
    enum class Command { none, settings, level, brighter, dimmer, toggle, status };

    Command command = Command::none;
    int level = 0;          // with Command::level
    bool simulated = false; // run on the simulated Mac even where a real backlight is found
    QString device;         // the LED to drive instead of the one found
    bool replace = false;   // wait for a running instance to end, then take over

    // How long a start with --replace waits for the running program to end.
    static constexpr int kReplaceWaitMs = 10000;

    // What to print and the exit status when the program is not to run: --help,
    // --version, or an error.
    struct Exit {
        QString text;
        int status = 0;
    };

    struct Parsed;
    // Parses the arguments without the program's name. An LED named by --device must be
    // there: a name mistyped is an error, not a start without the backlight.
    static Parsed parse(const QStringList& arguments, const QString& version);
    // The same with the LEDs looked for in ledsRoot.
    static Parsed parse(const QStringList& arguments, const QString& version,
                        const QString& ledsRoot);

    // The request this command sends to the running program.
    QString requestName() const;
};

// Exactly one of the two is set.
struct CommandLine::Parsed {
    std::optional<CommandLine> options;
    std::optional<Exit> exit;
};

} // namespace vespera
