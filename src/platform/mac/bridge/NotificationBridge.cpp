// Observers of NSWorkspace's notification centre and of the default centre, delivered on the
// main operation queue.

#include "MacBridge.h"
#include "ObjCMessages.h"

using namespace vesp::objc;

namespace {

// Copied by value into the block. The context is a bare pointer that nothing here retains, so it
// must stay valid until vesp_center_remove returns.
struct NotificationPayload {
    VespNotificationFunction function;
    void* context;
};

using NotificationBlock = GlobalBlock<void (*)(void*, id), NotificationPayload>;

// (NSNotification) -> void
const BlockDescriptor kNotificationDescriptor = {0, sizeof(NotificationBlock), "v16@?0@8"};

// A block's code receives the block itself as first argument, which is how the payload is reached
// without a global. The notification object is dropped, so the function learns only its context.
void invokeNotification(void* literal, id)
{
    const auto* block = static_cast<const NotificationBlock*>(literal);
    block->payload.function(block->payload.context);
}

// The framework's own constants where it names one; a string of the name otherwise.
id knownName(const char* name)
{
    // Holds the address of each constant, so the constant itself is read only once its name
    // matches.
    struct Known {
        const char* name;
        const id* value;
    };
    const Known known[] = {
        {"NSWorkspaceWillSleepNotification", &NSWorkspaceWillSleepNotification},
        {"NSWorkspaceDidWakeNotification", &NSWorkspaceDidWakeNotification},
        {"NSWorkspaceScreensDidSleepNotification", &NSWorkspaceScreensDidSleepNotification},
        {"NSWorkspaceScreensDidWakeNotification", &NSWorkspaceScreensDidWakeNotification},
        {"NSApplicationDidBecomeActiveNotification", &NSApplicationDidBecomeActiveNotification},
    };
    for (const Known& k : known) {
        if (strcmp(k.name, name) == 0)
            return *k.value;
    }
    return nullptr;
}

// Every value other than VespCenterWorkspace selects the default centre. The choice matters
// because NSWorkspace posts its sleep and wake notifications to its own centre, and an observer on
// the default one would not hear them.
id centerNamed(int center)
{
    if (center == VespCenterWorkspace) {
        const id workspaceClass = objc_getClass("NSWorkspace");
        if (!responds(workspaceClass, "sharedWorkspace"))
            return nullptr;
        const id workspace = send<id>(workspaceClass, "sharedWorkspace");
        return responds(workspace, "notificationCenter") ? send<id>(workspace, "notificationCenter")
                                                         : nullptr;
    }
    const id centerClass = objc_getClass("NSNotificationCenter");
    return responds(centerClass, "defaultCenter") ? send<id>(centerClass, "defaultCenter")
                                                  : nullptr;
}

} // namespace

// Owns one reference to the centre and one to the token, plus the block's calloc memory, which is
// freed directly and not released.
struct VespObservation {
    id center;
    id token;
    NotificationBlock* block;
};

extern "C" {

VespObservationRef vesp_center_add(int center, const char* name, VespNotificationFunction function,
                                   void* context)
{
    AutoreleasePool pool;
    const id centerObject = centerNamed(center);
    const id queueClass = objc_getClass("NSOperationQueue");
    const char* add = "addObserverForName:object:queue:usingBlock:";
    if (!responds(centerObject, add) || !responds(queueClass, "mainQueue"))
        return nullptr;
    const id queue = send<id>(queueClass, "mainQueue");

    id nameObject = knownName(name);
    // Set only when the name is not in the table. It then owns one reference, whereas the
    // framework's constants are borrowed, so each exit releases made and not nameObject.
    CFStringRef made = nullptr;
    if (!nameObject) {
        made = CFStringCreateWithCString(kCFAllocatorDefault, name, kCFStringEncodingUTF8);
        nameObject = reinterpret_cast<id>(const_cast<void*>(static_cast<const void*>(made)));
    }
    auto* observation = static_cast<VespObservation*>(calloc(1, sizeof(VespObservation)));
    NotificationBlock* block = makeGlobalBlock(&invokeNotification, &kNotificationDescriptor,
                                               NotificationPayload{function, context});
    // One check covers all three results, and free() accepts null, so whichever allocation
    // succeeded is undone here.
    if (!nameObject || !observation || !block) {
        free(block);
        free(observation);
        if (made)
            CFRelease(made);
        return nullptr;
    }
    // The null object means notifications from any sender. The main queue makes the block run on
    // the main thread, whichever thread posts.
    const id token =
        send<id, id, id, id, void*>(centerObject, add, nameObject, nullptr, queue, block);
    if (made)
        CFRelease(made);
    if (!token) {
        free(block);
        free(observation);
        return nullptr;
    }
    // Both may be autoreleased, and the pool drains when this function returns; without these
    // retains vesp_center_remove would message dead objects.
    observation->center = retain(centerObject);
    observation->token = retain(token);
    observation->block = block;
    return observation;
}

void vesp_center_remove(VespObservationRef observation)
{
    if (!observation)
        return;
    AutoreleasePool pool;
    // Unregistering comes first: until then the centre still holds the block's address, and
    // freeing the block earlier would leave it calling released memory.
    if (responds(observation->center, "removeObserver:"))
        send<void, id>(observation->center, "removeObserver:", observation->token);
    release(observation->token);
    release(observation->center);
    // Removed on the main thread, where the block runs, so no call is under way.
    free(observation->block);
    free(observation);
}

} // extern "C"
