#include "ProcessRelauncher.h"

#include "platform/LogCategories.h"

#include <QCoreApplication>
#include <QProcess>

namespace vespera::platform {

bool ProcessRelauncher::startAgain()
{
    const QString program = QCoreApplication::applicationFilePath();
    QProcess process;
    process.setProgram(program);
    process.setArguments(QCoreApplication::arguments().mid(1));
    if (!process.startDetached()) {
        qCCritical(lcUpdates, "Could not start %s again: %s", qUtf8Printable(program),
                   qUtf8Printable(process.errorString()));
        return false;
    }
    return true;
}

} // namespace vespera::platform
