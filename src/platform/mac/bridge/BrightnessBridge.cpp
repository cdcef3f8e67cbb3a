// The private brightness framework: loaded with dlopen, its client class found by name,
// every message sent only after respondsToSelector: said yes.

#include "MacBridge.h"
#include "ObjCMessages.h"

using namespace vesp::objc;

namespace {

// A client handle is the Objective-C object pointer itself under another type, so this cast takes
// no ownership and changes no retain count.
id asObject(VespClientRef client)
{
    return reinterpret_cast<id>(client);
}

struct PropertyChangePayload {
    VespPropertyChangeFunction function;
    void* context;
};

using PropertyChangeBlock = GlobalBlock<void (*)(void*, id, id), PropertyChangePayload>;

// (property name, value) -> void
const BlockDescriptor kPropertyChangeDescriptor = {0, sizeof(PropertyChangeBlock), "v24@?0@8@16"};

// Flattens the two objects into a VespPropertyChange and calls the C function held in the block's
// payload. The change and its name are only lent to that function, so it must copy what it wants
// to keep.
void invokePropertyChange(void* literal, id name, id value)
{
    // The framework's calling thread may have no pool of its own. This one spans the callback,
    // which matters because the UTF8String pointer must stay valid until the callback is done.
    AutoreleasePool pool;
    const auto* block = static_cast<const PropertyChangeBlock*>(literal);
    VespPropertyChange change = {};
    change.hasName = name != nullptr;
    if (isKindOf(name, "NSString") && responds(name, "UTF8String")) {
        change.name = send<const char*>(name, "UTF8String");
        change.nameIsString = change.name != nullptr;
    }
    change.hasValue = value != nullptr;
    if (isKindOf(value, "NSNumber") && responds(value, "doubleValue")) {
        change.valueIsNumber = true;
        change.number = send<double>(value, "doubleValue");
    }
    block->payload.function(block->payload.context, &change);
}

} // namespace

extern "C" {

VespLibraryRef vesp_library_open(const char* path, int mode)
{
    return static_cast<VespLibraryRef>(dlopen(path, mode));
}

void vesp_library_close(VespLibraryRef library)
{
    if (library)
        dlclose(library);
}

int vesp_class_lookup(const char* className)
{
    const id cls = objc_getClass(className);
    if (!cls)
        return VespClassMissing;
    return isObjectClass(cls) ? VespClassFound : VespClassNotAnObject;
}

VespClientRef vesp_client_make(const char* className)
{
    // The class must descend from NSObject before anything is sent to it, because the checks that
    // follow rely on respondsToSelector: being there.
    if (vesp_class_lookup(className) != VespClassFound)
        return nullptr;
    const id cls = objc_getClass(className);
    if (!responds(cls, "alloc"))
        return nullptr;
    const id allocated = send<id>(cls, "alloc");
    if (!responds(allocated, "init")) {
        // init never ran, so nothing else will release the allocation.
        release(allocated);
        return nullptr;
    }
    // init releases the allocation itself when it answers nil.
    return reinterpret_cast<VespClientRef>(send<id>(allocated, "init"));
}

void vesp_client_release(VespClientRef client)
{
    release(asObject(client));
}

bool vesp_client_responds(VespClientRef client, const char* selector)
{
    return responds(asObject(client), selector);
}

// Reports the full number of identifiers even when fewer fit: with 10 keyboards and capacity 8,
// ids gets 8 entries and count is 10. For nil or a non-array, count stays 0 and ids is not
// written.
int vesp_client_copy_keyboard_ids(VespClientRef client, VespIdentifier* ids, long capacity,
                                  long* count)
{
    AutoreleasePool pool;
    *count = 0;
    const id receiver = asObject(client);
    // The message goes out through performSelector:, so the client must answer both selectors.
    if (!responds(receiver, "copyKeyboardBacklightIDs") || !responds(receiver, "performSelector:"))
        return VespIdentifiersNil;
    // A "copy" message: the answer is ours to release.
    const id answer =
        send<id, SEL>(receiver, "performSelector:", selector("copyKeyboardBacklightIDs"));
    if (!answer)
        return VespIdentifiersNil;
    int kind = VespIdentifiersNotArray;
    if (isKindOf(answer, "NSArray") && responds(answer, "count") &&
        responds(answer, "objectAtIndex:")) {
        kind = VespIdentifiersArray;
        const unsigned long n = send<unsigned long>(answer, "count");
        *count = static_cast<long>(n);
        for (unsigned long i = 0; i < n && static_cast<long>(i) < capacity; ++i) {
            const id element = send<id, unsigned long>(answer, "objectAtIndex:", i);
            VespIdentifier& out = ids[i];
            // An element that is not a number keeps its place with value 0, so positions match the
            // array. Since 0 can also be a real identifier, isNumber decides.
            out.isNumber =
                isKindOf(element, "NSNumber") && responds(element, "unsignedLongLongValue");
            out.value =
                out.isNumber ? send<unsigned long long>(element, "unsignedLongLongValue") : 0;
        }
    }
    release(answer);
    return kind;
}

// The return value says whether the message was sent, and *result carries the client's own answer.
// They stay separate, so a refusal by the client differs from a missing method; *result is
// untouched when nothing was sent.
bool vesp_client_set_brightness_fade(VespClientRef client, float brightness, long long fadeSpeed,
                                     bool commit, unsigned long long keyboard, bool* result)
{
    const id receiver = asObject(client);
    const char* name = "setBrightness:fadeSpeed:commit:forKeyboard:";
    if (!responds(receiver, name))
        return false;
    *result = send<BOOL, float, long long, BOOL, unsigned long long>(receiver, name, brightness,
                                                                     fadeSpeed, commit, keyboard);
    return true;
}

bool vesp_client_set_brightness(VespClientRef client, float brightness, unsigned long long keyboard)
{
    const id receiver = asObject(client);
    const char* name = "setBrightness:forKeyboard:";
    if (!responds(receiver, name))
        return false;
    // The template arguments must match the method's real signature, since float and integer
    // arguments travel in different registers and nothing checks the call.
    send<void, float, unsigned long long>(receiver, name, brightness, keyboard);
    return true;
}

// Leaves *result alone when the client lacks the method, so the caller's starting value, 0 on the
// Qt side, becomes the reading.
bool vesp_client_brightness(VespClientRef client, unsigned long long keyboard, float* result)
{
    const id receiver = asObject(client);
    const char* name = "brightnessForKeyboard:";
    if (!responds(receiver, name))
        return false;
    *result = send<float, unsigned long long>(receiver, name, keyboard);
    return true;
}

bool vesp_client_enable_auto_brightness(VespClientRef client, bool enabled,
                                        unsigned long long keyboard)
{
    const id receiver = asObject(client);
    const char* name = "enableAutoBrightness:forKeyboard:";
    if (!responds(receiver, name))
        return false;
    send<void, BOOL, unsigned long long>(receiver, name, enabled, keyboard);
    return true;
}

bool vesp_client_suspend_idle_dimming(VespClientRef client, bool suspended,
                                      unsigned long long keyboard)
{
    const id receiver = asObject(client);
    const char* name = "suspendIdleDimming:forKeyboard:";
    if (!responds(receiver, name))
        return false;
    send<void, BOOL, unsigned long long>(receiver, name, suspended, keyboard);
    return true;
}

bool vesp_client_idle_dim_time(VespClientRef client, unsigned long long keyboard, double* result)
{
    const id receiver = asObject(client);
    const char* name = "idleDimTimeForKeyboard:";
    if (!responds(receiver, name))
        return false;
    *result = send<double, unsigned long long>(receiver, name, keyboard);
    return true;
}

// Builds an NSArray of the keys, wraps the C callback in a block and sends both. True means only
// that the message was sent, since it has no answer to check.
bool vesp_client_register_notification(VespClientRef client, const char* const* keys, long keyCount,
                                       unsigned long long keyboard,
                                       VespPropertyChangeFunction function, void* context)
{
    AutoreleasePool pool;
    const id receiver = asObject(client);
    const char* name = "registerNotificationForKeys:keyboardID:block:";
    const id arrayClass = objc_getClass("NSArray");
    // keyCount is tested before its cast to size_t, where a negative number would become a huge
    // one.
    if (!responds(receiver, name) || !responds(arrayClass, "arrayWithObjects:count:") ||
        keyCount <= 0)
        return false;

    auto* strings = static_cast<id*>(calloc(static_cast<size_t>(keyCount), sizeof(id)));
    if (!strings)
        return false;
    // One failed key cancels the registration, because an NSArray cannot hold nil. The loop still
    // runs to the end, so the cleanup below must skip null entries.
    bool made = true;
    for (long i = 0; i < keyCount; ++i) {
        // Toll-free bridged: a CFString is a NSString.
        strings[i] = reinterpret_cast<id>(const_cast<void*>(static_cast<const void*>(
            CFStringCreateWithCString(kCFAllocatorDefault, keys[i], kCFStringEncodingUTF8))));
        made = made && strings[i];
    }
    bool registered = false;
    if (made) {
        const id array = send<id, const id*, unsigned long>(
            arrayClass, "arrayWithObjects:count:", strings, static_cast<unsigned long>(keyCount));
        // Never withdrawn, so the block lives as long as the process.
        PropertyChangeBlock* block =
            makeGlobalBlock(&invokePropertyChange, &kPropertyChangeDescriptor,
                            PropertyChangePayload{function, context});
        if (array && block) {
            send<void, id, unsigned long long, void*>(receiver, name, array, keyboard, block);
            registered = true;
        } else {
            // Reached when the array or the block is missing; free accepts null, so the block
            // needs no test. After a send it must not be freed, as the client may call it at any
            // time.
            free(block);
        }
    }
    // The array holds its own references, so the strings can be dropped once the message is sent.
    for (long i = 0; i < keyCount; ++i) {
        if (strings[i])
            CFRelease(strings[i]);
    }
    free(strings);
    return registered;
}

} // extern "C"
