#pragma once

// The C interfaces of macOS that the bridge calls, declared by hand from Apple's public
// reference documentation (Objective-C runtime, dlfcn, sysctl, Core Foundation, IOKit,
// Core Graphics, Foundation, AppKit) and the compiler's documented block layout. Only what
// the bridge calls is declared here, nothing else; a call to anything missing fails to
// compile. The bridge is built for arm64 only, where BOOL is a C++ bool and every message,
// whatever it returns, is sent through objc_msgSend. NSInteger and NSUInteger are long and
// unsigned long there; the bridge writes those.

#ifdef __cplusplus
extern "C" {
#endif

typedef __SIZE_TYPE__ size_t;

// ---- C library
void* calloc(size_t count, size_t size);
void free(void* pointer);
int strcmp(const char* a, const char* b);

// ---- dlfcn
void* dlopen(const char* path, int mode);
int dlclose(void* handle);

// ---- sysctl
int sysctlbyname(const char* name, void* oldp, size_t* oldlenp, void* newp, size_t newlen);

// ---- Objective-C runtime
typedef struct objc_object* id;
typedef struct objc_class* Class;
typedef struct objc_selector* SEL;
typedef bool BOOL;

id objc_getClass(const char* name);
SEL sel_registerName(const char* name);
Class class_getSuperclass(Class cls);
// Declared without a prototype of its own: every call casts it to the message's exact type.
void objc_msgSend(void);
#ifndef __APPLE__
// GCC's runtime, where the tests run the bridge on Linux, has no objc_msgSend: a message's
// implementation is looked up first, then called with the same cast.
typedef void (*IMP)(void);
IMP objc_msg_lookup(id receiver, SEL selector);
#endif

// ---- Blocks (the compiler's block layout; a global block is never copied or freed)
extern void* _NSConcreteGlobalBlock[32];

// ---- Core Foundation
typedef unsigned char Boolean;
typedef long CFIndex;
typedef unsigned long CFTypeID;
typedef unsigned int CFStringEncoding;
typedef CFIndex CFNumberType;
typedef const void* CFTypeRef;
typedef const struct __CFAllocator* CFAllocatorRef;
typedef const struct __CFString* CFStringRef;
typedef const struct __CFNumber* CFNumberRef;
typedef const struct __CFBoolean* CFBooleanRef;
typedef const struct __CFArray* CFArrayRef;
typedef const struct __CFDictionary* CFDictionaryRef;
typedef struct __CFDictionary* CFMutableDictionaryRef;
typedef const struct __CFData* CFDataRef;
typedef struct __CFBundle* CFBundleRef;

enum : CFStringEncoding { kCFStringEncodingUTF8 = 0x08000100 };
enum : CFNumberType { kCFNumberSInt64Type = 4, kCFNumberFloat64Type = 6 };

extern const CFAllocatorRef kCFAllocatorDefault;

CFTypeID CFGetTypeID(CFTypeRef cf);
CFTypeRef CFRetain(CFTypeRef cf);
void CFRelease(CFTypeRef cf);
CFTypeID CFStringGetTypeID(void);
CFTypeID CFNumberGetTypeID(void);
CFTypeID CFBooleanGetTypeID(void);
CFTypeID CFArrayGetTypeID(void);
CFTypeID CFDictionaryGetTypeID(void);
CFTypeID CFDataGetTypeID(void);

CFStringRef CFStringCreateWithCString(CFAllocatorRef alloc, const char* cStr,
                                      CFStringEncoding encoding);
CFIndex CFStringGetLength(CFStringRef theString);
CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding encoding);
Boolean CFStringGetCString(CFStringRef theString, char* buffer, CFIndex bufferSize,
                           CFStringEncoding encoding);
Boolean CFNumberGetValue(CFNumberRef number, CFNumberType theType, void* valuePtr);
Boolean CFNumberIsFloatType(CFNumberRef number);
Boolean CFBooleanGetValue(CFBooleanRef boolean);
CFIndex CFArrayGetCount(CFArrayRef theArray);
const void* CFArrayGetValueAtIndex(CFArrayRef theArray, CFIndex idx);
CFIndex CFDictionaryGetCount(CFDictionaryRef theDict);
void CFDictionaryGetKeysAndValues(CFDictionaryRef theDict, const void** keys, const void** values);
CFIndex CFDataGetLength(CFDataRef theData);
const unsigned char* CFDataGetBytePtr(CFDataRef theData);
CFBundleRef CFBundleGetMainBundle(void);
CFTypeRef CFBundleGetValueForInfoDictionaryKey(CFBundleRef bundle, CFStringRef key);

// ---- Mach and IOKit
typedef int kern_return_t;
typedef unsigned int mach_port_t;
typedef mach_port_t task_port_t;
typedef mach_port_t io_object_t;
typedef io_object_t io_service_t;
typedef io_object_t io_iterator_t;
typedef io_object_t io_connect_t;
typedef io_object_t io_registry_entry_t;
typedef unsigned int IOOptionBits;

mach_port_t mach_task_self(void);
extern const mach_port_t kIOMainPortDefault;

CFMutableDictionaryRef IOServiceMatching(const char* name);
CFMutableDictionaryRef IOServiceNameMatching(const char* name);
// Both consume one reference to the matching dictionary.
io_service_t IOServiceGetMatchingService(mach_port_t mainPort, CFDictionaryRef matching);
kern_return_t IOServiceGetMatchingServices(mach_port_t mainPort, CFDictionaryRef matching,
                                           io_iterator_t* existing);
io_object_t IOIteratorNext(io_iterator_t iterator);
kern_return_t IOObjectRelease(io_object_t object);
CFTypeRef IORegistryEntryCreateCFProperty(io_registry_entry_t entry, CFStringRef key,
                                          CFAllocatorRef allocator, IOOptionBits options);
kern_return_t IORegistryEntryCreateCFProperties(io_registry_entry_t entry,
                                                CFMutableDictionaryRef* properties,
                                                CFAllocatorRef allocator, IOOptionBits options);
kern_return_t IOServiceOpen(io_service_t service, task_port_t owningTask, unsigned int type,
                            io_connect_t* connect);
kern_return_t IOServiceClose(io_connect_t connect);

// ---- Core Graphics
typedef double CFTimeInterval;
typedef unsigned int CGDirectDisplayID;
typedef int CGEventSourceStateID;
typedef unsigned int CGEventType;
typedef int boolean_t;

CFTimeInterval CGEventSourceSecondsSinceLastEventType(CGEventSourceStateID stateID,
                                                      CGEventType eventType);
CGDirectDisplayID CGMainDisplayID(void);
boolean_t CGDisplayIsAsleep(CGDirectDisplayID display);

// ---- Foundation and AppKit (objects are reached through the runtime; these are the
// functions and constant names the bridge needs)
id NSTemporaryDirectory(void);
extern id const NSWorkspaceWillSleepNotification;
extern id const NSWorkspaceDidWakeNotification;
extern id const NSWorkspaceScreensDidSleepNotification;
extern id const NSWorkspaceScreensDidWakeNotification;
extern id const NSApplicationDidBecomeActiveNotification;
extern id const NSSharingServiceNameComposeEmail;

#ifdef __cplusplus
}
#endif
