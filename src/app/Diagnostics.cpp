#include "app/Diagnostics.h"

#include "app/AppState.h"
#include "app/ProductLinks.h"
#include "engine/BacklightTechnique.h"
#include "engine/DefaultsKeys.h"
#include "engine/IdleOffMonitor.h"
#include "engine/KeyboardBrightnessController.h"
#include "platform/BundleInfo.h"
#include "platform/Clipboard.h"
#include "platform/MailComposer.h"
#include "platform/SavePanel.h"
#include "platform/SystemInfo.h"
#include "platform/UserDefaults.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QStringList>
#include <cmath>
#include <optional>

namespace vespera {

namespace {

const QString notAvailable = QStringLiteral("N/A");
const QString never = QStringLiteral("Never");

QString yesNo(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

// Whole seconds, the fraction dropped; "Never" for no timeout. Formatted as a floating
// number so an absurd stored value cannot overflow an integer conversion.
QString timeoutText(double seconds)
{
    if (!(seconds > 0))
        return never;
    return QString::number(std::trunc(seconds), 'f', 0) + QStringLiteral(" s");
}

QString systemVersion(const platform::OperatingSystemVersion& version)
{
    return QStringLiteral("%1.%2.%3")
        .arg(version.majorVersion)
        .arg(version.minorVersion)
        .arg(version.patchVersion);
}

} // namespace

QString Diagnostics::currentDateText()
{
    return QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
}

QString Diagnostics::macModel(const platform::SystemInfo& system)
{
    const QString model = system.hardwareModel();
    const qsizetype end = model.indexOf(QChar(u'\0'));
    return end < 0 ? model : model.left(end);
}

QString Diagnostics::inactivitySummary(const IdleOffMonitor* monitor)
{
    if (monitor == nullptr)
        return QStringLiteral("Never (follows macOS, macOS is Never)");
    const QString source = monitor->customTimeout() ? QStringLiteral("set in Vespera")
                                                    : QStringLiteral("follows macOS");
    return QStringLiteral("%1 (%2, macOS is %3)")
        .arg(timeoutText(monitor->effectiveTimeout()), source,
             timeoutText(monitor->macOSTimeout()));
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
        QStringLiteral("Version: %1 (%2)").arg(appState.appVersion().text(), buildVersion),
        QStringLiteral("macOS: ") + systemVersion(services.system.operatingSystemVersion()),
        QStringLiteral("Mac Model: ") + macModel(services.system),
        QString(),
        QStringLiteral("Brightness Engine"),
        QStringLiteral("-----------------"),
    };
    // What the machine's technique can tell about its backlight.
    lines += controller.technique().describe();
    lines += QStringList{
        QStringLiteral("Active backend: ") + controller.activeBackendName(),
        QStringLiteral("Current level: ") + QString::number(controller.currentLevel()),
        QStringLiteral("Is active: ") + yesNo(controller.isActive()),
        QStringLiteral("Off after inactivity: ") + inactivitySummary(controller.idleMonitor()),
        QStringLiteral("Wake only for keystrokes: ") +
            yesNo(platform.defaults.boolForKey(keys::wakeOnlyForKeystrokes)),
        QStringLiteral("Ignore external keyboards: ") +
            yesNo(platform.defaults.boolForKey(keys::ignoreExternalKeyboards)),
        QStringLiteral("Off for inactivity now: ") + yesNo(controller.isIdleOff()),
    };
    return lines.join(QLatin1Char('\n'));
}

bool Diagnostics::writeAtomically(const QString& path, const QString& text)
{
    // QSaveFile writes through a symbolic link to its target; an atomic replace must put a
    // file of our own at the path instead, so a link found there is removed first.
    if (QFileInfo(path).isSymLink() && !QFile::remove(path))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8());
    return file.commit();
}

bool Diagnostics::exportReport(AppState& appState, const DateText& dateText)
{
    const QString report = buildReport(appState, dateText);
    const platform::AppServices& services = appState.services();
    if (const std::optional<QString> path = services.savePanel.runModal(fileName)) {
        writeAtomically(*path, report); // a failed write is not reported
        return true;
    }
    services.clipboard.clear();
    services.clipboard.setText(report);
    return false;
}

void Diagnostics::reportBug(AppState& appState, const DateText& dateText)
{
    const QString report = buildReport(appState, dateText);
    const platform::AppServices& services = appState.services();

    // Without a private temporary directory there is no file; the clipboard still has it.
    // A file that could not be written is not attached either: mail programs refuse a
    // message whose attachment is missing, and the user would get no mail at all.
    QString path;
    QString attachment;
    if (const std::optional<QString> directory = services.system.temporaryDirectory()) {
        path = QDir(*directory).filePath(fileName);
        if (writeAtomically(path, report)) // a failed write is not reported
            attachment = path;
    }

    const QString subject =
        QStringLiteral("Vespera v%1 bug report").arg(appState.appVersion().text());
    const QString body = QStringLiteral("Please describe what happened:\n\n\n---\n"
                                        "Diagnostics are attached. If your email client "
                                        "didn't attach the file, you can find it at:\n") +
                         path;

    services.clipboard.clear();
    services.clipboard.setText(report);

    if (!services.mail.isAvailable())
        return;
    services.mail.compose({ProductLinks::contactEmail()}, subject, body, attachment);
}

} // namespace vespera
