// The I/O registry on the default main port. Matching dictionaries are consumed by the
// lookups; every property copy goes to the caller.

#include "MacBridge.h"

#include <MacSystemDecls.h>

namespace {

// kIOReturnNoMemory: a matching dictionary could not be made.
constexpr kern_return_t kNoMemory = static_cast<kern_return_t>(0xe00002bd);

// Every value other than VespMatchByClass matches by name. The dictionary carries one reference,
// which the lookup that receives it uses up, so neither caller releases it.
CFMutableDictionaryRef matching(int by, const char* value)
{
    return by == VespMatchByClass ? IOServiceMatching(value) : IOServiceNameMatching(value);
}

} // namespace

extern "C" {

// A non-zero result is a reference the caller gives back through vesp_registry_object_release.
// Zero covers both no match and no dictionary.
unsigned int vesp_registry_matching_service(int by, const char* value)
{
    const CFMutableDictionaryRef dictionary = matching(by, value);
    if (!dictionary)
        return 0;
    return IOServiceGetMatchingService(kIOMainPortDefault, dictionary);
}

int vesp_registry_matching_services(int by, const char* value, unsigned int* iterator)
{
    *iterator = 0;
    const CFMutableDictionaryRef dictionary = matching(by, value);
    if (!dictionary)
        return kNoMemory;
    return IOServiceGetMatchingServices(kIOMainPortDefault, dictionary, iterator);
}

// Zero marks the end. Each object returned needs its own release, separate from the iterator's.
unsigned int vesp_registry_iterator_next(unsigned int iterator)
{
    return IOIteratorNext(iterator);
}

VespValueRef vesp_registry_copy_properties(unsigned int entry, int* status)
{
    CFMutableDictionaryRef properties = nullptr;
    *status = IORegistryEntryCreateCFProperties(entry, &properties, kCFAllocatorDefault, 0);
    // A dictionary handed back along with an error is released here, so the caller has something
    // to release only when the status is 0.
    if (*status != 0) {
        if (properties)
            CFRelease(properties);
        return nullptr;
    }
    return static_cast<VespValueRef>(static_cast<const void*>(properties));
}

// Null stands for an absent property as well as a key that could not be converted; no status tells
// them apart.
VespValueRef vesp_registry_copy_property(unsigned int entry, const char* key)
{
    const CFStringRef name =
        CFStringCreateWithCString(kCFAllocatorDefault, key, kCFStringEncodingUTF8);
    if (!name)
        return nullptr;
    const CFTypeRef value = IORegistryEntryCreateCFProperty(entry, name, kCFAllocatorDefault, 0);
    CFRelease(name);
    return static_cast<VespValueRef>(value);
}

// Opens the connection on behalf of this process's own task. It is ended with
// vesp_registry_service_close.
int vesp_registry_service_open(unsigned int service, unsigned int type, unsigned int* connection)
{
    return IOServiceOpen(service, mach_task_self(), type, connection);
}

int vesp_registry_service_close(unsigned int connection)
{
    return IOServiceClose(connection);
}

int vesp_registry_object_release(unsigned int object)
{
    return IOObjectRelease(object);
}

} // extern "C"
