// The main application's login item through SMAppService, found at run time so that an
// older system simply has none.

#include "MacBridge.h"
#include "ObjCMessages.h"

using namespace vesp::objc;

namespace {

// Null when the system has no SMAppService class or the class lacks this message, so callers check
// the result with responds before sending anything.
id mainAppService()
{
    const id serviceClass = objc_getClass("SMAppService");
    return responds(serviceClass, "mainAppService") ? send<id>(serviceClass, "mainAppService")
                                                    : nullptr;
}

bool change(const char* message, char* error, long capacity)
{
    // Must outlive the copy into error, because the failure object and its description are
    // autoreleased.
    AutoreleasePool pool;
    const id service = mainAppService();
    if (!responds(service, message)) {
        copyText("SMAppService is not available on this system", error, capacity);
        return false;
    }
    // The method fills failure through the pointer, and it is read only after a NO answer.
    id failure = nullptr;
    if (send<BOOL, id*>(service, message, &failure))
        return true;
    const id reason = responds(failure, "localizedDescription")
                          ? send<id>(failure, "localizedDescription")
                          : nullptr;
    // A result of 0 is taken as no reason written, so a fixed text takes its place.
    if (copyUtf8(reason, error, capacity) == 0)
        copyText("the login item service refused without a reason", error, capacity);
    return false;
}

} // namespace

extern "C" {

int vesp_login_item_status(void)
{
    AutoreleasePool pool;
    const id service = mainAppService();
    if (!responds(service, "status"))
        return VespLoginItemNotFound;
    const long status = send<long>(service, "status");
    // Known numbers pass through unchanged, so the VespLoginItemStatus values must equal the
    // system's own. Any other number, such as 7, becomes VespLoginItemNotFound.
    switch (status) {
    case VespLoginItemNotRegistered:
    case VespLoginItemEnabled:
    case VespLoginItemRequiresApproval:
        return static_cast<int>(status);
    default:
        return VespLoginItemNotFound;
    }
}

bool vesp_login_item_register(char* error, long capacity)
{
    return change("registerAndReturnError:", error, capacity);
}

bool vesp_login_item_unregister(char* error, long capacity)
{
    return change("unregisterAndReturnError:", error, capacity);
}

} // extern "C"
