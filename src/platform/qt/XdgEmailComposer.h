#pragma once

#include "platform/MailComposer.h"

namespace vespera::platform {

// Composes through xdg-email, which hands the message to the user's mail program. The
// program is started with an argument vector, never through a shell.
class XdgEmailComposer final : public MailComposer {
public:
    static inline const QString kProgramName = QStringLiteral("xdg-email");

    bool isAvailable() const override;
    bool compose(const QStringList& recipients, const QString& subject, const QString& body,
                 const QString& attachmentPath) override;

    // xdg-email's arguments for a message; an empty attachment path adds no attachment.
    static QStringList arguments(const QStringList& recipients, const QString& subject,
                                 const QString& body, const QString& attachmentPath);
};

} // namespace vespera::platform
