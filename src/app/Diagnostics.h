#pragma once

#include <QString>
#include <functional>

namespace vespera {

class AppState;
class IdleOffMonitor;
class SystemNaming;

// The plain-text diagnostic report of the program and the backlight hardware, saved to a
// file or copied, and the pre-filled bug-report e-mail that carries it. No state of its own;
// main thread only.
class Diagnostics {
public:
    static inline const QString kFileName = QStringLiteral("Vesp-Diagnostics.txt");
    // Bug reports live in folders named so in the private directory; this many are kept.
    static inline const QString kReportFolderPrefix = QStringLiteral("report-");
    static constexpr qsizetype kKeptReports = 5;

    // The text of the "Generated:" line. The default is the current date and time in the
    // user's locale; tests pass a fixed text.
    using DateText = std::function<QString()>;
    static QString currentDateText();

    // Lines separated by a line feed, none after the last.
    static QString buildReport(AppState& appState, const DateText& dateText = currentDateText);

    // Saves the report where the user picks, or copies it when the panel is cancelled or
    // the file cannot be written. True when it was saved. (The action is "export", a
    // reserved word in C++.)
    static bool exportReport(AppState& appState, const DateText& dateText = currentDateText);

    // Leaves the report in the user's private directory (it outlives the program, as the
    // mail program reads it later) and on the clipboard, then opens a pre-filled e-mail
    // with the file attached when the system can compose one.
    static void reportBug(AppState& appState, const DateText& dateText = currentDateText);

    // The value of the "Off after inactivity:" line, the system named as `naming` says.
    static QString inactivitySummary(const IdleOffMonitor* monitor, const SystemNaming& naming);

private:
    static bool writeAtomically(const QString& path, const QString& text);
    // The report's path, or empty when it could not be written.
    static QString writeReportForMail(const QString& directory, const QString& report);
};

} // namespace vespera
