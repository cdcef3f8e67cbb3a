/*
 * Finds the mail program on the search path, builds its argument vector and starts it as a
 * detached process.
 */
#include "XdgEmailComposer.h"

#include <QProcess>
#include <QStandardPaths>

namespace vespera::platform {

bool XdgEmailComposer::isAvailable() const
{
    return !QStandardPaths::findExecutable(kProgramName).isEmpty();
}

QStringList XdgEmailComposer::arguments(const QStringList& recipients, const QString& subject,
                                        const QString& body, const QString& attachmentPath)
{
    // Each value is an element of its own, so spaces or quotes in the subject or body need no
    // escaping.
    QStringList args{QStringLiteral("--subject"), subject, QStringLiteral("--body"), body};
    if (!attachmentPath.isEmpty())
        args << QStringLiteral("--attach") << attachmentPath;
    args << recipients;
    return args;
}

bool XdgEmailComposer::compose(const QStringList& recipients, const QString& subject,
                               const QString& body, const QString& attachmentPath)
{
    // Looked up again here, so compose() returns false without a prior isAvailable() call.
    const QString program = QStandardPaths::findExecutable(kProgramName);
    if (program.isEmpty())
        return false;
    // True means only that the program was started; its exit status is not seen.
    return QProcess::startDetached(program, arguments(recipients, subject, body, attachmentPath));
}

} // namespace vespera::platform
