// Facts about the machine: its model, the system's version, the user's temporary directory
// and the main bundle's information.

#include "MacBridge.h"
#include "ObjCMessages.h"

using namespace vesp::objc;

namespace {

// NSOperatingSystemVersion
struct OperatingSystemVersion {
    long majorVersion;
    long minorVersion;
    long patchVersion;
};

} // namespace

extern "C" {

long vesp_hardware_model(char* buffer, long capacity)
{
    size_t size = 0;
    if (sysctlbyname("hw.model", nullptr, &size, nullptr, 0) != 0 || size == 0)
        return 0;
    if (!buffer || capacity < static_cast<long>(size))
        return static_cast<long>(size);
    size_t read = static_cast<size_t>(capacity);
    if (sysctlbyname("hw.model", buffer, &read, nullptr, 0) != 0)
        return 0;
    buffer[capacity - 1] = '\0';
    return static_cast<long>(size);
}

bool vesp_system_version(VespSystemVersion* version)
{
    AutoreleasePool pool;
    const id processInfoClass = objc_getClass("NSProcessInfo");
    if (!responds(processInfoClass, "processInfo"))
        return false;
    const id processInfo = send<id>(processInfoClass, "processInfo");
    if (!responds(processInfo, "operatingSystemVersion"))
        return false;
    // On arm64 a structure result comes back through objc_msgSend itself.
    const auto v = send<OperatingSystemVersion>(processInfo, "operatingSystemVersion");
    version->major = v.majorVersion;
    version->minor = v.minorVersion;
    version->patch = v.patchVersion;
    return true;
}

long vesp_temporary_directory(char* buffer, long capacity)
{
    AutoreleasePool pool;
    return copyUtf8(NSTemporaryDirectory(), buffer, capacity);
}

VespValueRef vesp_bundle_copy_info_value(const char* key)
{
    const CFBundleRef bundle = CFBundleGetMainBundle();
    if (!bundle)
        return nullptr;
    const CFStringRef name =
        CFStringCreateWithCString(kCFAllocatorDefault, key, kCFStringEncodingUTF8);
    if (!name)
        return nullptr;
    // Owned by the bundle: retained so that the caller's release balances.
    const CFTypeRef value = CFBundleGetValueForInfoDictionaryKey(bundle, name);
    CFRelease(name);
    return static_cast<VespValueRef>(value ? CFRetain(value) : nullptr);
}

} // extern "C"
