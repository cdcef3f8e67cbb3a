#pragma once

#include <QString>
#include <QStringList>

namespace vespera::platform {

// The system's e-mail composing service (the compose-e-mail sharing service's role).
class MailComposer {
public:
    virtual ~MailComposer() = default;
    // False when the system offers no way to compose an e-mail.
    virtual bool isAvailable() const = 0;
    // Opens a pre-filled message in the user's mail program; false when it could not be
    // started.
    virtual bool compose(const QStringList& recipients, const QString& subject, const QString& body,
                         const QString& attachmentPath) = 0;
};

} // namespace vespera::platform
