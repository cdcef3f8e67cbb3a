/*
 * Starts an Xvfb in the constructor, waits for the display number it prints, and stops it in the
 * destructor. The display name stays empty when the start fails, which is how isRunning() tells,
 * so callers check that before they use xdotool().
 */
#include "XvfbServer.h"

#include "Poll.h"

XvfbServer::XvfbServer()
{
    // Xvfb picks a free display itself and prints its number: tests may run side by side.
    m_server.setProgram(QStringLiteral("Xvfb"));
    // File descriptor 1 is standard output, where the constructor reads the number: "1" becomes
    // ":1".
    m_server.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"),
                           QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                           // no reset when the last client disconnects
                           QStringLiteral("-noreset"), QStringLiteral("-screen"),
                           QStringLiteral("0"), QStringLiteral("320x240x24")});
    m_server.setStandardErrorFile(QProcess::nullDevice());
    m_server.start(QIODevice::ReadOnly);
    // Ends early if Xvfb dies or cannot be started, rather than waiting the full ten seconds.
    if (pollUntil(
            [&] { return m_server.canReadLine() || m_server.state() == QProcess::NotRunning; },
            10000) &&
        m_server.canReadLine())
        m_display = QLatin1Char(':') + QString::fromLatin1(m_server.readLine().trimmed());
}

XvfbServer::~XvfbServer()
{
    if (m_server.state() == QProcess::NotRunning)
        return;
    m_server.terminate();
    // Killed only if it has not ended three seconds after the polite request.
    if (!m_server.waitForFinished(3000))
        m_server.kill();
    m_server.waitForFinished(2000);
}

bool XvfbServer::xdotool(const QStringList& arguments) const
{
    QProcess process;
    auto environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), m_display);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("xdotool"), arguments);
    return process.waitForFinished(5000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}
