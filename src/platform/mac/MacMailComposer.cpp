/*
 * Hands a message to the system's mail service through the bridge, converting Qt strings to UTF-8
 * C strings that live until the call returns. It keeps no state between calls.
 */
#include "MacMailComposer.h"

#include "platform/mac/bridge/MacBridge.h"

#include <vector>

namespace vespera::platform::mac {

bool MacMailComposer::isAvailable() const
{
    return vesp_mail_available();
}

bool MacMailComposer::compose(const QStringList& recipients, const QString& subject,
                              const QString& body, const QString& attachmentPath)
{
    std::vector<QByteArray> utf8;
    std::vector<const char*> addresses;
    utf8.reserve(recipients.size());
    for (const QString& recipient : recipients) {
        // The pointer below refers to bytes owned by this array, so utf8 must outlive the bridge
        // call.
        utf8.push_back(recipient.toUtf8());
        addresses.push_back(utf8.back().constData());
    }
    const QByteArray attachment = attachmentPath.toUtf8();
    return vesp_mail_compose(addresses.data(), static_cast<long>(addresses.size()),
                             subject.toUtf8().constData(), body.toUtf8().constData(),
                             attachmentPath.isEmpty() ? nullptr : attachment.constData());
}

} // namespace vespera::platform::mac
