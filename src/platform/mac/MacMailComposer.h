#pragma once

#include "platform/MailComposer.h"

namespace vespera::platform::mac {

// The system's e-mail composing sharing service.
class MacMailComposer final : public MailComposer {
public:
    bool isAvailable() const override;
    bool compose(const QStringList& recipients, const QString& subject, const QString& body,
                 const QString& attachmentPath) override;
};

} // namespace vespera::platform::mac
