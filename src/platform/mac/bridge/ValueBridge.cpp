// Property-list values as Core Foundation objects, read through their type identifiers.

#include "MacBridge.h"

#include <MacSystemDecls.h>

namespace {

CFTypeRef asCF(VespValueRef value)
{
    return static_cast<CFTypeRef>(static_cast<const void*>(value));
}

VespValueRef asValue(CFTypeRef cf)
{
    return static_cast<VespValueRef>(cf);
}

// The null test must come first, since CFGetTypeID may not be given null. The typed readers below
// rely on this for both null and mismatched values.
bool isType(VespValueRef value, CFTypeID type)
{
    return value && CFGetTypeID(asCF(value)) == type;
}

} // namespace

extern "C" {

int vesp_value_kind(VespValueRef value)
{
    if (!value)
        return VespValueOther;
    // Type identifiers are obtained by calls at run time, so they are compared one by one and
    // cannot be switch labels.
    const CFTypeID type = CFGetTypeID(asCF(value));
    // Core Foundation gives booleans a type of their own, so true is reported as a boolean and not
    // as the integer 1.
    if (type == CFBooleanGetTypeID())
        return VespValueBoolean;
    if (type == CFNumberGetTypeID())
        return CFNumberIsFloatType(static_cast<CFNumberRef>(asCF(value))) ? VespValueReal
                                                                          : VespValueInteger;
    if (type == CFStringGetTypeID())
        return VespValueString;
    if (type == CFDataGetTypeID())
        return VespValueData;
    if (type == CFArrayGetTypeID())
        return VespValueArray;
    if (type == CFDictionaryGetTypeID())
        return VespValueDictionary;
    return VespValueOther;
}

bool vesp_value_boolean(VespValueRef value)
{
    return isType(value, CFBooleanGetTypeID()) &&
           CFBooleanGetValue(static_cast<CFBooleanRef>(asCF(value)));
}

// Zero may be a stored zero or a value that is not a number; vesp_value_kind tells which. A number
// that does not fit exactly comes back as an approximation, because the conversion's success flag
// is not looked at.
long long vesp_value_integer(VespValueRef value)
{
    long long result = 0;
    if (isType(value, CFNumberGetTypeID()))
        CFNumberGetValue(static_cast<CFNumberRef>(asCF(value)), kCFNumberSInt64Type, &result);
    return result;
}

double vesp_value_real(VespValueRef value)
{
    double result = 0;
    if (isType(value, CFNumberGetTypeID()))
        CFNumberGetValue(static_cast<CFNumberRef>(asCF(value)), kCFNumberFloat64Type, &result);
    return result;
}

long vesp_value_string(VespValueRef value, char* buffer, long capacity)
{
    if (!isType(value, CFStringGetTypeID()))
        return 0;
    const auto string = static_cast<CFStringRef>(asCF(value));
    // This is the worst case, not the exact length: UTF-8 takes up to 3 bytes per UTF-16 unit, so
    // "hello" asks for 5 * 3 + 1 = 16 bytes although it fills 6. Callers find the end by the NUL.
    const CFIndex needed =
        CFStringGetMaximumSizeForEncoding(CFStringGetLength(string), kCFStringEncodingUTF8) + 1;
    // A buffer that is too small is left untouched, so a first call with null can ask for the
    // size.
    if (!buffer || capacity < needed)
        return needed;
    return CFStringGetCString(string, buffer, capacity, kCFStringEncodingUTF8) ? needed : 0;
}

long vesp_value_data_length(VespValueRef value)
{
    return isType(value, CFDataGetTypeID()) ? CFDataGetLength(static_cast<CFDataRef>(asCF(value)))
                                            : 0;
}

// Points into the data object itself: valid only while that object lives, and not for the caller
// to free.
const unsigned char* vesp_value_data_bytes(VespValueRef value)
{
    return isType(value, CFDataGetTypeID()) ? CFDataGetBytePtr(static_cast<CFDataRef>(asCF(value)))
                                            : nullptr;
}

// A dictionary counts its pairs, which is the room each array passed to
// vesp_value_dictionary_entries needs.
long vesp_value_count(VespValueRef value)
{
    if (isType(value, CFArrayGetTypeID()))
        return CFArrayGetCount(static_cast<CFArrayRef>(asCF(value)));
    if (isType(value, CFDictionaryGetTypeID()))
        return CFDictionaryGetCount(static_cast<CFDictionaryRef>(asCF(value)));
    return 0;
}

// The element is borrowed from the array and must not be released by the caller unless retained
// separately.
VespValueRef vesp_value_array_at(VespValueRef value, long index)
{
    if (!isType(value, CFArrayGetTypeID()) || index < 0 ||
        index >= CFArrayGetCount(static_cast<CFArrayRef>(asCF(value))))
        return nullptr;
    return asValue(CFArrayGetValueAtIndex(static_cast<CFArrayRef>(asCF(value)), index));
}

// keys[i] belongs with values[i], in no promised order, and both are borrowed. For anything but a
// dictionary the arrays stay as they were.
void vesp_value_dictionary_entries(VespValueRef value, VespValueRef* keys, VespValueRef* values)
{
    if (!isType(value, CFDictionaryGetTypeID()))
        return;
    CFDictionaryGetKeysAndValues(static_cast<CFDictionaryRef>(asCF(value)),
                                 reinterpret_cast<const void**>(keys),
                                 reinterpret_cast<const void**>(values));
}

void vesp_value_release(VespValueRef value)
{
    if (value)
        CFRelease(asCF(value));
}

} // extern "C"
