#include "ProcessRelauncher.h"

#include "platform/LogCategories.h"

#include <QCoreApplication>
#include <QProcess>

namespace vespera::platform {

bool ProcessRelauncher::relaunch()
{
    // The new process waits for this one to end before it takes over as the running one.
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (!arguments.contains(replaceOption))
        arguments << replaceOption;
    if (!QProcess::startDetached(QCoreApplication::applicationFilePath(), arguments)) {
        // Quitting now would leave the user without the program until they start it.
        qCCritical(lcUpdates, "Could not start %s again; staying open",
                   qUtf8Printable(QCoreApplication::applicationFilePath()));
        return false;
    }
    QCoreApplication::quit();
    return true;
}

} // namespace vespera::platform
