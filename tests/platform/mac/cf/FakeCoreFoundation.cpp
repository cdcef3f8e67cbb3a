/*
 * Supplies Core Foundation, IOKit and Core Graphics calls from plain C++ objects, so that bridge
 * code can run without macOS. A test fills the entries of the current World; a lookup consumes a
 * matching dictionary and hands out numbered handles that index those entries, and a property read
 * builds a fresh object tree from the stored values. Creating and releasing move the counters in
 * World, which a test reads at the end to find what was not given back. Reset has to come before a
 * test adds its entries, since it replaces the World.
 */
#include "FakeCoreFoundation.h"

#include <MacSystemDecls.h>
#include <cstring>
#include <memory>

namespace fakecf {

namespace {

enum Type : CFTypeID {
    StringType = 1,
    NumberType,
    BooleanType,
    ArrayType,
    DictionaryType,
    DataType
};

// One CF object. Children of arrays and tables belong to their container.
struct Object {
    CFTypeID type;
    // A new object starts with one reference, owned by whoever created it.
    int references = 1;
    std::string text;
    bool boolean = false;
    bool isReal = false;
    long long integer = 0;
    double real = 0;
    // For {a: 1, b: 2} this holds a, b, 1, 2, so the value of key i sits at i plus half the size.
    std::vector<Object*> items;      // array items, or keys then values
    std::string matchBy, matchValue; // a matching dictionary
};

// Allocated at start-up, so world() works even before the first reset().
World* current = new World;

Object* make(CFTypeID type)
{
    ++current->liveObjects;
    auto* object = new Object;
    object->type = type;
    return object;
}

// Frees the whole tree without looking at the children's own counts, so a child retained
// separately still dies with its container. Each node lowers liveObjects by one, mirroring make().
void destroy(Object* object)
{
    for (Object* child : object->items)
        destroy(child);
    --current->liveObjects;
    delete object;
}

// Turns a test value into an object tree with one reference on the root; releasing that root frees
// all of it. The list {1, "two"} makes three objects, each counted in liveObjects.
Object* build(const Value& value)
{
    return std::visit(
        [](const auto& v) -> Object* {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, bool>) {
                Object* o = make(BooleanType);
                o->boolean = v;
                return o;
            } else if constexpr (std::is_same_v<T, long long>) {
                Object* o = make(NumberType);
                o->integer = v;
                return o;
            } else if constexpr (std::is_same_v<T, double>) {
                Object* o = make(NumberType);
                o->isReal = true;
                o->real = v;
                return o;
            } else if constexpr (std::is_same_v<T, std::string>) {
                Object* o = make(StringType);
                o->text = v;
                return o;
            } else if constexpr (std::is_same_v<T, std::vector<Value>>) {
                Object* o = make(ArrayType);
                for (const Value& item : v)
                    o->items.push_back(build(item));
                return o;
            } else {
                Object* o = make(DictionaryType);
                for (const auto& entry : v) {
                    Object* k = make(StringType);
                    k->text = entry.first;
                    o->items.push_back(k);
                }
                // Values go in on a second pass so that the keys all come first, the layout
                // CFDictionaryGetKeysAndValues splits in half.
                for (const auto& entry : v)
                    o->items.push_back(build(entry.second));
                return o;
            }
        },
        value.content);
}

Object* object(CFTypeRef cf)
{
    return static_cast<Object*>(const_cast<void*>(cf));
}

// Registry handles: entries from 0x100 up; iterators hold their remaining entries.
unsigned int nextHandle = 0x100;
// Holds an index rather than a pointer, so a handle stays good when entries are added later.
std::map<unsigned int, size_t> handleEntry;
std::map<unsigned int, std::vector<size_t>> iterators;

// Gives a new handle on each call, even for an entry already handed out, so each result needs its
// own IOObjectRelease.
unsigned int handleFor(size_t entry)
{
    const unsigned int handle = nextHandle++;
    handleEntry[handle] = entry;
    ++current->liveRegistry;
    return handle;
}

// Takes one reference to a matching dictionary, as the lookups do, and gives its matches.
std::vector<size_t> consume(CFDictionaryRef matching)
{
    Object* m = object(matching);
    std::vector<size_t> found;
    for (size_t i = 0; i < current->entries.size(); ++i) {
        const Entry& e = current->entries[i];
        if ((m->matchBy == "class" ? e.className : e.name) == m->matchValue)
            found.push_back(i);
    }
    ++current->matchingConsumed;
    // Comes after the loop because dropping the last reference frees m and the strings compared
    // above.
    CFRelease(matching);
    return found;
}

// Gives null for zero, a released handle or an iterator's handle, and the callers then fail. The
// pointer holds only until entries changes.
const Entry* entryOf(unsigned int handle)
{
    const auto it = handleEntry.find(handle);
    return it == handleEntry.end() ? nullptr : &current->entries[it->second];
}

CFMutableDictionaryRef makeMatching(const char* by, const char* value)
{
    Object* o = make(DictionaryType);
    o->matchBy = by;
    o->matchValue = value;
    return reinterpret_cast<CFMutableDictionaryRef>(o);
}

} // namespace

World& world()
{
    return *current;
}

// Handles must go together with the old World because they index its entries. nextHandle runs on,
// so a handle kept from before is unknown rather than naming a new entry.
void reset()
{
    delete current;
    current = new World;
    handleEntry.clear();
    iterators.clear();
}

} // namespace fakecf

using fakecf::current;
using fakecf::object;

extern "C" {

const CFAllocatorRef kCFAllocatorDefault = nullptr;
const mach_port_t kIOMainPortDefault = 0;

CFTypeID CFGetTypeID(CFTypeRef cf)
{
    return object(cf)->type;
}

CFTypeRef CFRetain(CFTypeRef cf)
{
    ++object(cf)->references;
    return cf;
}

void CFRelease(CFTypeRef cf)
{
    fakecf::Object* o = object(cf);
    if (o->references <= 0) {
        current->faults.push_back("released a dead object");
        return;
    }
    if (--o->references == 0)
        fakecf::destroy(o);
}

CFTypeID CFStringGetTypeID(void)
{
    return fakecf::StringType;
}
CFTypeID CFNumberGetTypeID(void)
{
    return fakecf::NumberType;
}
CFTypeID CFBooleanGetTypeID(void)
{
    return fakecf::BooleanType;
}
CFTypeID CFArrayGetTypeID(void)
{
    return fakecf::ArrayType;
}
CFTypeID CFDictionaryGetTypeID(void)
{
    return fakecf::DictionaryType;
}
CFTypeID CFDataGetTypeID(void)
{
    return fakecf::DataType;
}

CFStringRef CFStringCreateWithCString(CFAllocatorRef, const char* text, CFStringEncoding)
{
    fakecf::Object* o = fakecf::make(fakecf::StringType);
    o->text = text;
    return reinterpret_cast<CFStringRef>(o);
}

CFIndex CFStringGetLength(CFStringRef s)
{
    // Counts bytes of the stored text, not UTF-16 units as the real function does, so a two-byte
    // character counts as 2.
    return static_cast<CFIndex>(object(s)->text.size());
}

CFIndex CFStringGetMaximumSizeForEncoding(CFIndex length, CFStringEncoding)
{
    // Leaves out the terminating null: a length of 4 gives 12, and a caller needs a buffer of 13.
    return length * 3;
}

Boolean CFStringGetCString(CFStringRef s, char* buffer, CFIndex size, CFStringEncoding)
{
    const std::string& text = object(s)->text;
    // The terminator needs room too: "kbd" fits in 4 bytes, while with 3 the buffer is left
    // untouched.
    if (static_cast<CFIndex>(text.size()) + 1 > size)
        return false;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return true;
}

Boolean CFNumberGetValue(CFNumberRef n, CFNumberType type, void* value)
{
    const fakecf::Object* o = object(n);
    // Types other than the 64-bit integer write a double, so value has to point at one. A real
    // read as an integer loses its fraction, 0.25 becoming 0, and the call still reports success.
    if (type == kCFNumberSInt64Type)
        *static_cast<long long*>(value) = o->isReal ? static_cast<long long>(o->real) : o->integer;
    else
        *static_cast<double*>(value) = o->isReal ? o->real : static_cast<double>(o->integer);
    return true;
}

Boolean CFNumberIsFloatType(CFNumberRef n)
{
    return object(n)->isReal;
}

Boolean CFBooleanGetValue(CFBooleanRef b)
{
    return object(b)->boolean;
}

CFIndex CFArrayGetCount(CFArrayRef a)
{
    return static_cast<CFIndex>(object(a)->items.size());
}

const void* CFArrayGetValueAtIndex(CFArrayRef a, CFIndex i)
{
    return object(a)->items[static_cast<size_t>(i)];
}

CFIndex CFDictionaryGetCount(CFDictionaryRef d)
{
    return static_cast<CFIndex>(object(d)->items.size() / 2);
}

void CFDictionaryGetKeysAndValues(CFDictionaryRef d, const void** keys, const void** values)
{
    const auto& items = object(d)->items;
    // With four items n is 2, so key 0 pairs with item 2 and key 1 with item 3. The objects
    // written out still belong to the dictionary.
    const size_t n = items.size() / 2;
    for (size_t i = 0; i < n; ++i) {
        if (keys)
            keys[i] = items[i];
        if (values)
            values[i] = items[n + i];
    }
}

CFIndex CFDataGetLength(CFDataRef d)
{
    return static_cast<CFIndex>(object(d)->text.size());
}

const unsigned char* CFDataGetBytePtr(CFDataRef d)
{
    return reinterpret_cast<const unsigned char*>(object(d)->text.data());
}

mach_port_t mach_task_self(void)
{
    // IOServiceOpen accepts only this value as its task.
    return 0x103;
}

CFMutableDictionaryRef IOServiceMatching(const char* name)
{
    return fakecf::makeMatching("class", name);
}

CFMutableDictionaryRef IOServiceNameMatching(const char* name)
{
    return fakecf::makeMatching("name", name);
}

io_service_t IOServiceGetMatchingService(mach_port_t, CFDictionaryRef matching)
{
    const auto found = fakecf::consume(matching);
    // The first match in the order the entries were added wins. Without a match nothing is
    // counted, so a 0 needs no release.
    return found.empty() ? 0 : fakecf::handleFor(found.front());
}

kern_return_t IOServiceGetMatchingServices(mach_port_t, CFDictionaryRef matching,
                                           io_iterator_t* iterator)
{
    // Iterators take their numbers from the same sequence as entries, so a handle is never both
    // and IOObjectRelease needs no other hint.
    const unsigned int handle = fakecf::nextHandle++;
    fakecf::iterators[handle] = fakecf::consume(matching);
    ++current->liveRegistry;
    *iterator = handle;
    // Finding nothing is still a success; the empty iterator has to be released like any other.
    return 0;
}

io_object_t IOIteratorNext(io_iterator_t iterator)
{
    auto& remaining = fakecf::iterators[iterator];
    if (remaining.empty())
        return 0;
    const size_t entry = remaining.front();
    remaining.erase(remaining.begin());
    // The entry is a live object of its own: releasing the iterator does not release it.
    return fakecf::handleFor(entry);
}

kern_return_t IOObjectRelease(io_object_t handle)
{
    // The second erase runs only if the first removed nothing, so one call drops one object.
    // Releasing the same handle twice finds neither and is recorded as a fault.
    if (!fakecf::handleEntry.erase(handle) && !fakecf::iterators.erase(handle)) {
        current->faults.push_back("released an unknown registry object");
        return 1;
    }
    --current->liveRegistry;
    return 0;
}

CFTypeRef IORegistryEntryCreateCFProperty(io_registry_entry_t handle, CFStringRef key,
                                          CFAllocatorRef, IOOptionBits)
{
    const fakecf::Entry* e = fakecf::entryOf(handle);
    if (!e)
        return nullptr;
    for (const auto& [name, value] : e->properties) {
        if (name == object(key)->text)
            return fakecf::build(value);
    }
    return nullptr;
}

kern_return_t IORegistryEntryCreateCFProperties(io_registry_entry_t handle,
                                                CFMutableDictionaryRef* properties, CFAllocatorRef,
                                                IOOptionBits)
{
    const fakecf::Entry* e = fakecf::entryOf(handle);
    if (!e)
        return 1;
    if (e->propertiesStatus != 0) {
        // A failing read may still hand something over; the caller must let it go.
        *properties = reinterpret_cast<CFMutableDictionaryRef>(fakecf::build({fakecf::Table{}}));
        return e->propertiesStatus;
    }
    *properties = reinterpret_cast<CFMutableDictionaryRef>(fakecf::build({e->properties}));
    return 0;
}

kern_return_t IOServiceOpen(io_service_t service, task_port_t task, unsigned int,
                            io_connect_t* connection)
{
    if (!fakecf::entryOf(service) || task != 0x103)
        return 1;
    *connection = 0x9000;
    // Connections share one number, so only this count tells how many are open.
    ++current->liveConnections;
    return 0;
}

kern_return_t IOServiceClose(io_connect_t connection)
{
    if (connection != 0x9000 || current->liveConnections == 0) {
        current->faults.push_back("closed an unknown connection");
        return 1;
    }
    --current->liveConnections;
    return 0;
}

CFTimeInterval CGEventSourceSecondsSinceLastEventType(CGEventSourceStateID, CGEventType type)
{
    const auto it = current->secondsSince.find(type);
    // An event type the test left out appears to have last happened a billion seconds ago, so it
    // cannot pass for recent input.
    return it == current->secondsSince.end() ? 1e9 : it->second;
}

CGDirectDisplayID CGMainDisplayID(void)
{
    return 1;
}

boolean_t CGDisplayIsAsleep(CGDirectDisplayID display)
{
    return display == 1 && current->displayAsleep;
}

} // extern "C"
