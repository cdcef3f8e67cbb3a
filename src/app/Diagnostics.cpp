#include "app/Diagnostics.h"

#include "app/AppState.h"
#include "app/ProductLinks.h"
#include "engine/BacklightTechnique.h"
#include "engine/IdleOffMonitor.h"
#include "engine/KeyboardBrightnessController.h"
#include "platform/AtomicFile.h"
#include "platform/BundleInfo.h"
#include "platform/Clipboard.h"
#include "platform/IdleInput.h"
#include "platform/MailComposer.h"
#include "platform/PowerEvents.h"
#include "platform/SavePanel.h"
#include "platform/Settings.h"
#include "platform/SystemInfo.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QLoggingCategory>
#include <QStringList>
#include <cmath>
#include <optional>

Q_LOGGING_CATEGORY(lcDiagnostics, "com.vesp.Diagnostics", QtInfoMsg)

namespace vespera {

namespace {

const QString kNotAvailable = QStringLiteral("N/A");
const QString kNever = QStringLiteral("Never");

QString yesNo(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Whole seconds, the fraction dropped; "Never" for no timeout. Formatted as a floating
// number so an absurd stored value cannot overflow an integer conversion.
QString timeoutText(double seconds)
{
    if (!(seconds > 0))
        return kNever;
    return QString::number(std::trunc(seconds), 'f', 0) + QStringLiteral(" s");
}

// A value from outside kept on its line: line breaks and other control characters are
// written as escapes, and so is the backslash that starts them.
QString oneLine(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
                 c == QChar::ParagraphSeparator)
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            out += c;
    }
    return out;
}

} // namespace

QString Diagnostics::currentDateText()
{
    return QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
}

QString Diagnostics::inactivitySummary(const IdleOffMonitor* monitor, const SystemNaming& naming)
{
    if (monitor == nullptr)
        return QStringLiteral("%1 (%2, %3)")
            .arg(kNever, naming.followsSystem(), naming.systemTimeoutIs(kNever));
    const QString source =
        monitor->customTimeout() ? QStringLiteral("set in Vespera") : naming.followsSystem();
    return QStringLiteral("%1 (%2, %3)")
        .arg(timeoutText(monitor->effectiveTimeout()), source,
             naming.systemTimeoutIs(timeoutText(monitor->systemTimeout())));
}

QString Diagnostics::buildReport(AppState& appState, const DateText& dateText)
{
    const platform::Platform& platform = appState.platform();
    const platform::AppServices& services = appState.services();
    KeyboardBrightnessController& controller = appState.brightnessController();

    const QString buildVersion =
        services.bundle.bundleVersion().value_or(QStringLiteral("unknown"));
    QStringList lines = {
        QStringLiteral("Vespera Diagnostic Report"),
        QStringLiteral("===================================="),
        QStringLiteral("Generated: ") + (dateText ? dateText() : currentDateText()),
        QString(),
        QStringLiteral("App"),
        QStringLiteral("---"),
        QStringLiteral("Version: %1 (%2)")
            .arg(oneLine(appState.appVersion().text()), oneLine(buildVersion)),
    };
    // What the machine says it is: a Mac's system and model, a distribution and kernel.
    for (const QString& line : services.system.describe())
        lines += oneLine(line);
    lines += QStringList{
        QString(),
        QStringLiteral("Brightness Engine"),
        QStringLiteral("-----------------"),
    };
    // What the machine's technique can tell about its backlight.
    for (const QString& line : controller.technique().describe())
        lines += oneLine(line);
    lines += QStringList{
        QStringLiteral("Active backend: ") + oneLine(controller.activeBackendName()),
        QStringLiteral("Current level: ") + QString::number(controller.currentLevel()),
        QStringLiteral("Is active: ") + yesNo(controller.isActive()),
        QStringLiteral("Off after inactivity: ") +
            inactivitySummary(controller.idleMonitor(), appState.systemNaming()),
        QStringLiteral("Wake only for keystrokes: ") +
            yesNo(platform.settings.wakeOnlyForKeystrokes()),
        QStringLiteral("Ignore external keyboards: ") +
            yesNo(platform.settings.ignoreExternalKeyboards()),
        QStringLiteral("Off for inactivity now: ") + yesNo(controller.isIdleOff()),
        // Where sleep, display sleep and input are learnt of on this machine.
        QStringLiteral("Sleep sources: ") + oneLine(platform.powerEvents.describeSources()),
        QStringLiteral("Input sources: ") + oneLine(platform.idleInput.describeSources()),
        QStringLiteral("Display sleep: ") + (platform.powerEvents.reportsDisplaySleep()
                                                 ? QStringLiteral("reported")
                                                 : QStringLiteral("not reported")),
    };
    return lines.join(QLatin1Char('\n'));
}

bool Diagnostics::writeAtomically(const QString& path, const QString& text)
{
    // A link at the path is replaced, never written through; a full disk leaves the old
    // file whole.
    QString error;
    if (platform::AtomicFile::write(path, text.toUtf8(), 0644, &error))
        return true;
    qCWarning(lcDiagnostics, "Could not save the diagnostics: %s", qUtf8Printable(error));
    return false;
}

bool Diagnostics::exportReport(AppState& appState, const DateText& dateText)
{
    const QString report = buildReport(appState, dateText);
    const platform::AppServices& services = appState.services();
    // A report that cannot be written where it was asked for goes on the clipboard, as a
    // cancelled one does, rather than be lost behind a save that seemed to work.
    if (const std::optional<QString> path = services.savePanel.runModal(kFileName)) {
        if (writeAtomically(*path, report))
            return true;
    }
    services.clipboard.clear();
    services.clipboard.setText(report);
    return false;
}

QString Diagnostics::writeReportForMail(const QString& directory, const QString& report)
{
    // Each report in a folder of its own, so a mail still being written keeps its file
    // when another report is made; the oldest are pruned. Mail programs read the file when
    // the mail is sent, long after this, so it must outlive the process.
    QDir reports(directory);
    const QString stamp =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    QString folder = kReportFolderPrefix + stamp;
    for (int n = 2; reports.exists(folder); ++n)
        folder = kReportFolderPrefix + stamp + u'-' + QString::number(n);
    if (!reports.mkdir(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return {};
    const QString path = reports.filePath(folder + u'/' + kFileName);
    if (!writeAtomically(path, report)) {
        reports.rmdir(folder);
        return {};
    }
    const QStringList all =
        reports.entryList({kReportFolderPrefix + u'*'}, QDir::Dirs | QDir::NoSymLinks, QDir::Name);
    for (qsizetype i = 0; i + kKeptReports < all.size(); ++i) {
        QDir old(reports.filePath(all.at(i)));
        old.removeRecursively();
    }
    return path;
}

void Diagnostics::reportBug(AppState& appState, const DateText& dateText)
{
    const QString report = buildReport(appState, dateText);
    const platform::AppServices& services = appState.services();

    // Without a private directory there is no file; the clipboard still has it. A file
    // that could not be written is not attached either: mail programs refuse a message
    // whose attachment is missing, and the user would get no mail at all.
    QString attachment;
    if (const std::optional<QString> directory = services.system.temporaryDirectory())
        attachment = writeReportForMail(*directory, report);

    const QString subject =
        QStringLiteral("Vespera v%1 bug report").arg(appState.appVersion().text());
    const QString body =
        QStringLiteral("Please describe what happened:\n\n\n---\n") +
        (attachment.isEmpty()
             ? QStringLiteral("The diagnostics are on the clipboard: please paste them here.")
             : QStringLiteral("Diagnostics are attached. If your email client didn't attach "
                              "the file, you can find it at:\n") +
                   attachment);

    services.clipboard.clear();
    services.clipboard.setText(report);

    if (!services.mail.isAvailable())
        return;
    services.mail.compose({ProductLinks::contactEmail()}, subject, body, attachment);
}

} // namespace vespera
