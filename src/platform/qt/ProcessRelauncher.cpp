#include "ProcessRelauncher.h"

#include "platform/LogCategories.h"

#include <QCoreApplication>
#include <QProcess>

namespace vespera::platform {

bool ProcessRelauncher::startAgain()
{
    // The new process waits for this one to end before it takes over as the running one.
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (!arguments.contains(kReplaceOption))
        arguments << kReplaceOption;
    const QString program = QCoreApplication::applicationFilePath();
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    if (!process.startDetached()) {
        qCCritical(lcUpdates, "Could not start %s again: %s", qUtf8Printable(program),
                   qUtf8Printable(process.errorString()));
        return false;
    }
    return true;
}

} // namespace vespera::platform
