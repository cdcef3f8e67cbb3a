/*
 * Explains a missing display in two ways: by looking at the environment variables, and by a
 * message handler that catches Qt's fatal message during the start. guardStartup() and release()
 * belong in pairs, because the handler they swap is kept in one variable for the whole process.
 */
#include "DisplayCheck.h"

#include <QtGlobal>
#include <cstdio>
#include <cstdlib>

namespace vespera {

namespace {

QtMessageHandler previousHandler = nullptr;

void handleStartupMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type != QtFatalMsg) {
        if (previousHandler)
            previousHandler(type, context, text);
        else
            std::fprintf(stderr, "%s\n", qUtf8Printable(text));
        return;
    }
    std::fprintf(stderr,
                 "Vespera cannot start: no usable display.\n%s\n"
                 "Run it in a desktop session, or set DISPLAY or WAYLAND_DISPLAY.\n",
                 qUtf8Printable(text));
    std::fflush(stderr);
    // Returning would let Qt abort after a fatal message. _Exit skips destructors and exit
    // handlers, which is why stderr is flushed first.
    std::_Exit(DisplayCheck::kExitStatus);
}

} // namespace

QString DisplayCheck::fromProcess(const char* name)
{
    return qEnvironmentVariable(name);
}

QString DisplayCheck::missingDisplay(const Environment& environment)
{
    // A platform chosen explicitly, such as offscreen, may need no display.
    if (!environment("QT_QPA_PLATFORM").isEmpty())
        return {};
    if (!environment("DISPLAY").isEmpty() || !environment("WAYLAND_DISPLAY").isEmpty())
        return {};
    return QStringLiteral("Vespera cannot start: no display. Neither DISPLAY nor WAYLAND_DISPLAY "
                          "is set; run it in a desktop session.");
}

void DisplayCheck::guardStartup()
{
    previousHandler = qInstallMessageHandler(handleStartupMessage);
}

void DisplayCheck::release()
{
    qInstallMessageHandler(previousHandler);
    previousHandler = nullptr;
}

} // namespace vespera
