#include "FakeMacBridge.h"

#include <algorithm>
#include <cstring>

// The bridge's opaque types, as the fake has them.
struct VespValue {
    // The whole subtree is kept here, and each child node holds a copy of its own part. Kinds and
    // scalars are read from content, while references to elements come from children.
    fakemac::Plist content;
    std::vector<std::unique_ptr<VespValue>> children; // array items, or keys then values
    // True only for a value handed out by copyOut(). Its children belong to it and must not be
    // released by themselves.
    bool root = false;
};
struct VespLibrary {
    std::string path;
};
// A thin handle: the state belongs to the Machine and outlives the handle.
struct VespClient {
    fakemac::Client* state;
};
struct VespObservation : fakemac::Observation {};

namespace fakemac {

namespace {

// Never null; reset() puts a new Machine in its place.
Machine* current = new Machine;

// Registry handles: services are numbered from 0x100 up, iterators from 0x10000 up.
unsigned int nextHandle = 0x100;
// Maps a handle to an index into services, not to a pointer, so a service vector that grows does
// not break it.
std::map<unsigned int, size_t> handleService;
struct Iterator {
    std::vector<size_t> services;
    size_t next = 0;
};
std::map<unsigned int, Iterator> iterators;
unsigned int nextConnection = 0x9000;

std::unique_ptr<VespValue> build(const Plist& plist)
{
    auto value = std::make_unique<VespValue>();
    value->content = plist;
    for (const Plist& item : plist.items)
        value->children.push_back(build(item));
    for (const auto& entry : plist.entries)
        value->children.push_back(build(entry.key));
    for (const auto& entry : plist.entries)
        value->children.push_back(build(entry.value));
    return value;
}

// Makes a value the caller owns and must give back with vesp_value_release(), which lowers
// liveValues again. A count above 0 at the end means something was not released.
VespValueRef copyOut(const Plist& plist)
{
    std::unique_ptr<VespValue> value = build(plist);
    value->root = true;
    ++current->liveValues;
    return value.release();
}

// Each call gives a new handle, even for a service that already has one, so every handle needs its
// own release.
unsigned int newServiceHandle(size_t service)
{
    const unsigned int handle = nextHandle++;
    handleService[handle] = service;
    current->liveObjects.insert(handle);
    return handle;
}

const Service* serviceOf(unsigned int handle)
{
    const auto it = handleService.find(handle);
    // A released handle stays in the map, so liveObjects decides whether it may still be used.
    if (it == handleService.end() || !current->liveObjects.count(handle))
        return nullptr;
    return &current->services[it->second];
}

bool matches(const Service& service, int by, const char* value)
{
    // The constant for matching by class selects the class name; any other value of by compares
    // the service name.
    return by == VespMatchByClass ? service.className == value : service.name == value;
}

// Returns the size needed including the final NUL, and writes only if all of it fits. "abc" needs
// 4: with a null buffer or a capacity of 3 nothing is written and 4 is returned, so a caller can
// ask first and then allocate.
long writeText(const std::string& text, char* buffer, long capacity)
{
    const long needed = static_cast<long>(text.size()) + 1;
    if (buffer && capacity >= needed)
        std::memcpy(buffer, text.c_str(), static_cast<size_t>(needed));
    return needed;
}

} // namespace

Plist Plist::of(bool b)
{
    Plist p;
    p.kind = VespValueBoolean;
    p.boolean = b;
    return p;
}

Plist Plist::of(long long i)
{
    Plist p;
    p.kind = VespValueInteger;
    p.integer = i;
    return p;
}

Plist Plist::of(int i)
{
    return of(static_cast<long long>(i));
}

Plist Plist::of(double d)
{
    Plist p;
    p.kind = VespValueReal;
    p.real = d;
    return p;
}

Plist Plist::of(const char* s)
{
    Plist p;
    p.kind = VespValueString;
    p.text = s;
    return p;
}

Plist Plist::data(std::string bytes)
{
    Plist p;
    p.kind = VespValueData;
    p.text = std::move(bytes);
    return p;
}

Plist Plist::array(std::vector<Plist> items)
{
    Plist p;
    p.kind = VespValueArray;
    p.items = std::move(items);
    return p;
}

Plist Plist::dictionary(std::vector<Entry> entries)
{
    Plist p;
    p.kind = VespValueDictionary;
    p.entries = std::move(entries);
    return p;
}

Plist Plist::other()
{
    // A default Plist, for a value of a type the bridge does not know.
    return Plist{};
}

void Machine::post(int center, const std::string& name)
{
    // The matches are collected before any callback runs, so a callback that adds an observation
    // does not change the set during the loop, and the new one is not called in this round.
    std::vector<Observation*> matching;
    for (Observation* o : observations) {
        if (o->center == center && o->name == name)
            matching.push_back(o);
    }
    for (Observation* o : matching)
        o->function(o->context);
}

Machine& machine()
{
    return *current;
}

// Ends the old Machine's life, so a reference taken from machine() earlier must not be used
// afterwards. The handle counters keep running, so an old handle cannot turn up as a new one.
void reset()
{
    for (Observation* o : current->observations)
        delete static_cast<VespObservation*>(o);
    delete current;
    current = new Machine;
    handleService.clear();
    iterators.clear();
}

} // namespace fakemac

using fakemac::current;

extern "C" {

// ---- Values
int vesp_value_kind(VespValueRef value)
{
    return value ? value->content.kind : VespValueOther;
}

bool vesp_value_boolean(VespValueRef value)
{
    return value && value->content.kind == VespValueBoolean && value->content.boolean;
}

long long vesp_value_integer(VespValueRef value)
{
    if (!value)
        return 0;
    // A real is cut towards zero: 2.9 gives 2 and -2.9 gives -2.
    return value->content.kind == VespValueReal ? static_cast<long long>(value->content.real)
                                                : value->content.integer;
}

double vesp_value_real(VespValueRef value)
{
    if (!value)
        return 0;
    return value->content.kind == VespValueInteger ? static_cast<double>(value->content.integer)
                                                   : value->content.real;
}

long vesp_value_string(VespValueRef value, char* buffer, long capacity)
{
    // 0 means not a string; an empty string gives 1, for its NUL.
    if (!value || value->content.kind != VespValueString)
        return 0;
    return fakemac::writeText(value->content.text, buffer, capacity);
}

long vesp_value_data_length(VespValueRef value)
{
    return value && value->content.kind == VespValueData
               ? static_cast<long>(value->content.text.size())
               : 0;
}

// The bytes belong to the value and are valid until its root is released. They may contain NULs,
// so the length has to come from vesp_value_data_length().
const unsigned char* vesp_value_data_bytes(VespValueRef value)
{
    return value && value->content.kind == VespValueData
               ? reinterpret_cast<const unsigned char*>(value->content.text.data())
               : nullptr;
}

long vesp_value_count(VespValueRef value)
{
    if (!value)
        return 0;
    if (value->content.kind == VespValueArray)
        return static_cast<long>(value->content.items.size());
    if (value->content.kind == VespValueDictionary)
        return static_cast<long>(value->content.entries.size());
    return 0;
}

// The element is borrowed from the array: it lives as long as the root and must not be released.
// An index out of range gives null.
VespValueRef vesp_value_array_at(VespValueRef value, long index)
{
    if (!value || value->content.kind != VespValueArray || index < 0 ||
        index >= static_cast<long>(value->children.size()))
        return nullptr;
    return value->children[static_cast<size_t>(index)].get();
}

// Fills two parallel arrays with borrowed references. Each needs room for vesp_value_count()
// entries, and either may be null if the caller does not want it.
void vesp_value_dictionary_entries(VespValueRef value, VespValueRef* keys, VespValueRef* values)
{
    if (!value || value->content.kind != VespValueDictionary)
        return;
    const size_t n = value->content.entries.size();
    for (size_t i = 0; i < n; ++i) {
        if (keys)
            keys[i] = value->children[i].get();
        if (values)
            values[i] = value->children[n + i].get();
    }
}

void vesp_value_release(VespValueRef value)
{
    if (!value)
        return;
    // A borrowed child is owned by its parent, so deleting it here would free it twice. The
    // mistake is recorded and the value is left alone.
    if (!value->root) {
        current->faults.push_back("released a borrowed value");
        return;
    }
    --current->liveValues;
    delete value;
}

// ---- Brightness framework
VespLibraryRef vesp_library_open(const char* path, int)
{
    // Only paths listed in libraries can be opened; the flags argument is ignored.
    if (!current->libraries.count(path))
        return nullptr;
    ++current->openLibraries;
    return new VespLibrary{path};
}

void vesp_library_close(VespLibraryRef library)
{
    if (!library)
        return;
    --current->openLibraries;
    delete library;
}

int vesp_class_lookup(const char* className)
{
    const auto it = current->classes.find(className);
    return it == current->classes.end() ? VespClassMissing : it->second;
}

VespClientRef vesp_client_make(const char* className)
{
    if (vesp_class_lookup(className) != VespClassFound)
        return nullptr;
    // The state starts as a copy of clientTemplate, so a test sets the template up before the
    // client is made. It stays in clients after the release, where the sent messages can still be
    // read, and its address holds as the vector grows.
    current->clients.push_back(std::make_unique<fakemac::Client>(current->clientTemplate));
    ++current->liveClients;
    return new VespClient{current->clients.back().get()};
}

void vesp_client_release(VespClientRef client)
{
    if (!client)
        return;
    --current->liveClients;
    delete client;
}

bool vesp_client_responds(VespClientRef client, const char* selector)
{
    return client && client->state->responds.count(selector);
}

namespace {

// What the real bridge does first: a message the client lacks is not sent.
bool accept(VespClientRef client, const char* selector)
{
    // Refused messages are not recorded, so sent holds only what the client would have received.
    if (!vesp_client_responds(client, selector))
        return false;
    client->state->sent.emplace_back(selector);
    return true;
}

} // namespace

int vesp_client_copy_keyboard_ids(VespClientRef client, VespIdentifier* ids, long capacity,
                                  long* count)
{
    *count = 0;
    // A client without this method looks the same as one that answers nil, with a count of 0.
    if (!accept(client, "copyKeyboardBacklightIDs"))
        return VespIdentifiersNil;
    const fakemac::Client& c = *client->state;
    // count is the full number even if the buffer is smaller: with 3 IDs and room for 2, two are
    // written and count is 3.
    if (c.idsKind == VespIdentifiersArray) {
        *count = static_cast<long>(c.ids.size());
        for (long i = 0; i < std::min(*count, capacity); ++i)
            ids[i] = c.ids[static_cast<size_t>(i)];
    }
    return c.idsKind;
}

bool vesp_client_set_brightness_fade(VespClientRef client, float brightness, long long, bool,
                                     unsigned long long keyboard, bool* result)
{
    // The return value says whether the message was sent, and result holds the client's own
    // answer. The brightness is stored even when setResult is false.
    if (!accept(client, "setBrightness:fadeSpeed:commit:forKeyboard:"))
        return false;
    client->state->brightness = brightness;
    client->state->keyboard = keyboard;
    *result = client->state->setResult;
    return true;
}

bool vesp_client_set_brightness(VespClientRef client, float brightness, unsigned long long keyboard)
{
    if (!accept(client, "setBrightness:forKeyboard:"))
        return false;
    client->state->brightness = brightness;
    client->state->keyboard = keyboard;
    return true;
}

bool vesp_client_brightness(VespClientRef client, unsigned long long, float* result)
{
    // The keyboard ID is ignored: a fake client has one brightness, the last one set.
    if (!accept(client, "brightnessForKeyboard:"))
        return false;
    *result = client->state->brightness;
    return true;
}

bool vesp_client_enable_auto_brightness(VespClientRef client, bool, unsigned long long)
{
    return accept(client, "enableAutoBrightness:forKeyboard:");
}

bool vesp_client_suspend_idle_dimming(VespClientRef client, bool, unsigned long long)
{
    return accept(client, "suspendIdleDimming:forKeyboard:");
}

bool vesp_client_idle_dim_time(VespClientRef client, unsigned long long, double* result)
{
    if (!accept(client, "idleDimTimeForKeyboard:"))
        return false;
    *result = client->state->idleDimTime;
    return true;
}

bool vesp_client_register_notification(VespClientRef client, const char* const* keys, long keyCount,
                                       unsigned long long, VespPropertyChangeFunction function,
                                       void* context)
{
    if (!accept(client, "registerNotificationForKeys:keyboardID:block:"))
        return false;
    // The key strings are copied, while function and context are only kept for a test to call. A
    // second registration replaces the first.
    client->state->registeredKeys.assign(keys, keys + keyCount);
    client->state->function = function;
    client->state->context = context;
    return true;
}

// ---- Registry
unsigned int vesp_registry_matching_service(int by, const char* value)
{
    // The first match in the order of services wins. The caller owns the new handle; 0 means no
    // match.
    for (size_t i = 0; i < current->services.size(); ++i) {
        if (fakemac::matches(current->services[i], by, value))
            return fakemac::newServiceHandle(i);
    }
    return 0;
}

int vesp_registry_matching_services(int by, const char* value, unsigned int* iterator)
{
    *iterator = 0;
    // A test can set a status to make the matching fail; the iterator is then 0 and needs no
    // release.
    if (current->matchingServicesStatus != 0)
        return current->matchingServicesStatus;
    fakemac::Iterator it;
    for (size_t i = 0; i < current->services.size(); ++i) {
        if (fakemac::matches(current->services[i], by, value))
            it.services.push_back(i);
    }
    // Shares the counter with the services but is moved up by 0x10000: a counter of 0x105 gives
    // 0x10105.
    const unsigned int handle = 0x10000 + fakemac::nextHandle++;
    fakemac::iterators[handle] = it;
    // An iterator is a live object like a service and needs its own release.
    current->liveObjects.insert(handle);
    *iterator = handle;
    return 0;
}

unsigned int vesp_registry_iterator_next(unsigned int iterator)
{
    const auto it = fakemac::iterators.find(iterator);
    // An unknown or released iterator acts like one at its end and gives 0. Otherwise the position
    // moves on, and the caller owns the handle returned.
    if (it == fakemac::iterators.end() || it->second.next >= it->second.services.size())
        return 0;
    return fakemac::newServiceHandle(it->second.services[it->second.next++]);
}

VespValueRef vesp_registry_copy_properties(unsigned int entry, int* status)
{
    const fakemac::Service* service = fakemac::serviceOf(entry);
    if (!service) {
        current->faults.push_back("properties of an unknown entry");
        *status = static_cast<int>(0xe00002c2); // kIOReturnBadArgument
        return nullptr;
    }
    *status = service->propertiesStatus;
    if (*status != 0)
        return nullptr;
    std::vector<fakemac::Plist::Entry> entries;
    for (const auto& [key, value] : service->properties)
        entries.push_back({fakemac::Plist::of(key.c_str()), value});
    return fakemac::copyOut(fakemac::Plist::dictionary(std::move(entries)));
}

VespValueRef vesp_registry_copy_property(unsigned int entry, const char* key)
{
    const fakemac::Service* service = fakemac::serviceOf(entry);
    if (!service) {
        current->faults.push_back("property of an unknown entry");
        return nullptr;
    }
    const auto it = service->properties.find(key);
    // A missing key gives null without a fault, unlike an unknown entry.
    return it == service->properties.end() ? nullptr : fakemac::copyOut(it->second);
}

int vesp_registry_service_open(unsigned int service, unsigned int, unsigned int* connection)
{
    const fakemac::Service* s = fakemac::serviceOf(service);
    // An unknown service gives the bad argument code, a known one the failure set for it. In both
    // cases connection is 0 and must not be closed.
    if (!s || s->openStatus != 0) {
        *connection = 0;
        return s ? s->openStatus : static_cast<int>(0xe00002c2);
    }
    *connection = fakemac::nextConnection++;
    current->liveConnections.insert(*connection);
    return 0;
}

int vesp_registry_service_close(unsigned int connection)
{
    // erase() returns how many it removed, so closing twice is noticed here.
    if (!current->liveConnections.erase(connection)) {
        current->faults.push_back("closed an unknown connection");
        return static_cast<int>(0xe00002c2);
    }
    return 0;
}

int vesp_registry_object_release(unsigned int object)
{
    // Takes services and iterators alike. Releasing 0 or the same handle twice is a fault.
    if (!current->liveObjects.erase(object)) {
        current->faults.push_back("released an unknown object " + std::to_string(object));
        return static_cast<int>(0xe00002c2);
    }
    fakemac::iterators.erase(object);
    return 0;
}

// ---- Input and display
double vesp_seconds_since_last_event(int, unsigned int eventType)
{
    const auto it = current->secondsSince.find(eventType);
    // An event type the test did not set counts as very long ago.
    return it == current->secondsSince.end() ? 1e9 : it->second;
}

bool vesp_main_display_is_asleep(void)
{
    return current->displayAsleep;
}

// ---- Notification centres
VespObservationRef vesp_center_add(int center, const char* name, VespNotificationFunction function,
                                   void* context)
{
    // Lets a test act out a system without notification centres; null may be passed to
    // vesp_center_remove().
    if (current->centersMissing)
        return nullptr;
    // The inner braces fill the Observation base. The context is kept as a bare pointer, so its
    // owner must remove the observation before going away.
    auto* observation = new VespObservation{{center, name, function, context}};
    current->observations.insert(observation);
    return observation;
}

void vesp_center_remove(VespObservationRef observation)
{
    if (!observation)
        return;
    // The pointer is looked up before it is deleted, so removing it twice is recorded and does not
    // free it again.
    if (!current->observations.erase(observation)) {
        current->faults.push_back("removed an unknown observation");
        return;
    }
    delete observation;
}

// ---- Login item
int vesp_login_item_status(void)
{
    return current->loginStatus;
}

namespace {

bool loginChange(char* error, long capacity)
{
    // Counts failed attempts too, and registering and unregistering alike.
    ++current->loginCalls;
    if (current->loginSucceeds)
        return true;
    if (capacity > 0) {
        // Keeps one byte for the NUL: with a capacity of 8, a message of 20 characters is cut to
        // 7.
        const size_t n = std::min(current->loginError.size(), static_cast<size_t>(capacity - 1));
        std::memcpy(error, current->loginError.data(), n);
        error[n] = '\0';
    }
    return false;
}

} // namespace

bool vesp_login_item_register(char* error, long capacity)
{
    return loginChange(error, capacity);
}

bool vesp_login_item_unregister(char* error, long capacity)
{
    return loginChange(error, capacity);
}

// ---- Mail
bool vesp_mail_available(void)
{
    return current->mailAvailable;
}

bool vesp_mail_compose(const char* const* recipients, long recipientCount, const char* subject,
                       const char* body, const char* attachmentPath)
{
    // An unavailable mail program leaves no entry in mails.
    if (!current->mailAvailable)
        return false;
    fakemac::Machine::Mail mail;
    mail.recipients.assign(recipients, recipients + recipientCount);
    mail.subject = subject;
    mail.body = body;
    // Kept apart from the path, so that a missing attachment differs from an empty path.
    mail.hasAttachment = attachmentPath != nullptr;
    mail.attachment = attachmentPath ? attachmentPath : "";
    current->mails.push_back(mail);
    return true;
}

// ---- System facts
long vesp_hardware_model(char* buffer, long capacity)
{
    const std::string& model = current->model;
    if (model.empty())
        return 0;
    const long size = static_cast<long>(model.size()) + 1;
    // As in writeText(), a buffer that is missing or too small gets nothing, and the size needed
    // is returned.
    if (!buffer || capacity < size)
        return size;
    // sysctl writes the value's bytes, NULs and all.
    std::memcpy(buffer, model.data(), model.size());
    return size;
}

bool vesp_system_version(VespSystemVersion* version)
{
    if (!current->hasVersion)
        return false;
    *version = current->version;
    return true;
}

long vesp_temporary_directory(char* buffer, long capacity)
{
    if (current->temporaryDirectory.empty())
        return 0;
    return fakemac::writeText(current->temporaryDirectory, buffer, capacity);
}

VespValueRef vesp_bundle_copy_info_value(const char* key)
{
    // The caller owns the copy and must release it; a key that is not in the bundle gives null.
    const auto it = current->bundle.find(key);
    return it == current->bundle.end() ? nullptr : fakemac::copyOut(it->second);
}

} // extern "C"
