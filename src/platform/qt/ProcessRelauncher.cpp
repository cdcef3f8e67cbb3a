#include "ProcessRelauncher.h"

#include "platform/LogCategories.h"

#include <QCoreApplication>
#include <QProcess>

namespace vespera::platform {

bool ProcessRelauncher::relaunch()
{
    if (!QProcess::startDetached(QCoreApplication::applicationFilePath(),
                                 QCoreApplication::arguments().mid(1))) {
        // Quitting now would leave the user without the program until they start it.
        qCCritical(lcUpdates, "Could not start %s again; staying open",
                   qUtf8Printable(QCoreApplication::applicationFilePath()));
        return false;
    }
    QCoreApplication::quit();
    return true;
}

} // namespace vespera::platform
