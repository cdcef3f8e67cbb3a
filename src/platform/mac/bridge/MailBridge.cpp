// The e-mail composing sharing service: a message with its recipients, subject, body and
// one attached file, handed to the user's mail program.

#include "MacBridge.h"
#include "ObjCMessages.h"

using namespace vesp::objc;

namespace {

// Null when the class is not registered or does not answer the message. responds() turns away a
// null receiver, so the class lookup needs no check of its own.
id composeService()
{
    const id serviceClass = objc_getClass("NSSharingService");
    if (!responds(serviceClass, "sharingServiceNamed:"))
        return nullptr;
    return send<id, id>(serviceClass, "sharingServiceNamed:", NSSharingServiceNameComposeEmail);
}

// An autoreleased string; CFString and NSString are the same object.
id string(const char* text)
{
    const id stringClass = objc_getClass("NSString");
    if (!text || !responds(stringClass, "stringWithUTF8String:"))
        return nullptr;
    return send<id, const char*>(stringClass, "stringWithUTF8String:", text);
}

// The array retains its elements, so the caller may free the C buffer as soon as this returns.
id array(const id* objects, unsigned long count)
{
    const id arrayClass = objc_getClass("NSArray");
    if (!responds(arrayClass, "arrayWithObjects:count:"))
        return nullptr;
    return send<id, const id*, unsigned long>(arrayClass, "arrayWithObjects:count:", objects,
                                              count);
}

} // namespace

extern "C" {

bool vesp_mail_available(void)
{
    AutoreleasePool pool;
    return composeService() != nullptr;
}

// Everything is built before the service is changed, so a false return leaves its recipients and
// subject unset. A null subject or body fails; a null attachmentPath just means no attachment.
bool vesp_mail_compose(const char* const* recipients, long recipientCount, const char* subject,
                       const char* body, const char* attachmentPath)
{
    AutoreleasePool pool;
    const id service = composeService();
    if (!responds(service, "setRecipients:") || !responds(service, "setSubject:") ||
        !responds(service, "performWithItems:") || recipientCount < 0)
        return false;

    // The spare slot keeps the size above zero: with no recipients calloc(0) could answer null and
    // pass for a failed allocation.
    auto* addresses = static_cast<id*>(calloc(static_cast<size_t>(recipientCount) + 1, sizeof(id)));
    if (!addresses)
        return false;
    bool made = true;
    for (long i = 0; i < recipientCount; ++i) {
        addresses[i] = string(recipients[i]);
        made = made && addresses[i];
    }
    // A null element would make arrayWithObjects:count: raise an exception, so one failed
    // conversion skips the array altogether.
    const id recipientArray =
        made ? array(addresses, static_cast<unsigned long>(recipientCount)) : nullptr;
    free(addresses);

    id items[2] = {string(body), nullptr};
    unsigned long itemCount = 1;
    if (attachmentPath) {
        const id urlClass = objc_getClass("NSURL");
        const id path = string(attachmentPath);
        if (!path || !responds(urlClass, "fileURLWithPath:"))
            return false;
        items[itemCount++] = send<id, id>(urlClass, "fileURLWithPath:", path);
    }
    const id subjectString = string(subject);
    // With an attachment itemCount is 2 and the last test covers the URL in items[1]; without one
    // it is 1 and items[0] is simply tested again.
    if (!recipientArray || !subjectString || !items[0] || !items[itemCount - 1])
        return false;
    const id itemArray = array(items, itemCount);
    if (!itemArray)
        return false;
    // A service that lacks this message is not held back by it.
    if (responds(service, "canPerformWithItems:") &&
        !send<BOOL, id>(service, "canPerformWithItems:", itemArray))
        return false;
    send<void, id>(service, "setRecipients:", recipientArray);
    send<void, id>(service, "setSubject:", subjectString);
    send<void, id>(service, "performWithItems:", itemArray);
    // True means the message was handed to the service, not that the user sent it.
    return true;
}

} // extern "C"
