#pragma once

// The narrow interface between the Qt side and the code that calls macOS's C and
// Objective-C interfaces. Plain types only, so that both sides compile it: the bridge
// translation units see neither Qt nor the C++ standard library, and on Linux the tests put
// fake functions behind the same declarations.
//
// Ownership: every handle returned by a function whose name has "copy", "open", "make" or
// "add" belongs to the caller and goes back through the matching release function.

#ifdef __cplusplus
extern "C" {
#endif

// ---- Values: a property list read from the registry or the bundle, opaque to the Qt side.
typedef const struct VespValue* VespValueRef;

enum VespValueKind {
    VespValueOther = 0, // a type the program does not read (date, non-string-keyed table...)
    VespValueBoolean = 1,
    VespValueInteger = 2,
    VespValueReal = 3,
    VespValueString = 4,
    VespValueData = 5,
    VespValueArray = 6,
    VespValueDictionary = 7,
};

int vesp_value_kind(VespValueRef value);
bool vesp_value_boolean(VespValueRef value);
long long vesp_value_integer(VespValueRef value);
double vesp_value_real(VespValueRef value);
// Writes up to capacity bytes of UTF-8 with a terminating NUL; answers the bytes needed,
// NUL included, or 0 when the string cannot be converted.
long vesp_value_string(VespValueRef value, char* buffer, long capacity);
long vesp_value_data_length(VespValueRef value);
const unsigned char* vesp_value_data_bytes(VespValueRef value);
// Arrays and dictionaries: the number of elements, and borrowed elements (valid while the
// container is).
long vesp_value_count(VespValueRef value);
VespValueRef vesp_value_array_at(VespValueRef value, long index);
// Fills keys[0..count) and values[0..count); either may be null.
void vesp_value_dictionary_entries(VespValueRef value, VespValueRef* keys, VespValueRef* values);
void vesp_value_release(VespValueRef value);

// ---- The brightness framework, loaded at run time.
typedef struct VespLibrary* VespLibraryRef;
typedef struct VespClient* VespClientRef;

enum VespClassLookup {
    VespClassMissing = 0,
    VespClassNotAnObject = 1, // found, but not a descendant of NSObject
    VespClassFound = 2,
};

// dlopen; null when the library cannot be opened.
VespLibraryRef vesp_library_open(const char* path, int mode);
void vesp_library_close(VespLibraryRef library);
int vesp_class_lookup(const char* className);
// alloc/init of a class that vesp_class_lookup found; null when either message is refused.
VespClientRef vesp_client_make(const char* className);
void vesp_client_release(VespClientRef client);
bool vesp_client_responds(VespClientRef client, const char* selector);

// Each message below is sent only when the client answers respondsToSelector: for it; the
// answer says whether it was sent.
enum VespIdentifierList {
    VespIdentifiersNil = 0,      // not sent, or the answer was nil
    VespIdentifiersNotArray = 1, // an answer that is not an array
    VespIdentifiersArray = 2,
};
struct VespIdentifier {
    bool isNumber;
    unsigned long long value;
};
// "copyKeyboardBacklightIDs": fills up to capacity identifiers and their count (which may
// exceed capacity).
int vesp_client_copy_keyboard_ids(VespClientRef client, struct VespIdentifier* ids, long capacity,
                                  long* count);
bool vesp_client_set_brightness_fade(VespClientRef client, float brightness, long long fadeSpeed,
                                     bool commit, unsigned long long keyboard, bool* result);
bool vesp_client_set_brightness(VespClientRef client, float brightness,
                                unsigned long long keyboard);
bool vesp_client_brightness(VespClientRef client, unsigned long long keyboard, float* result);
bool vesp_client_enable_auto_brightness(VespClientRef client, bool enabled,
                                        unsigned long long keyboard);
bool vesp_client_suspend_idle_dimming(VespClientRef client, bool suspended,
                                      unsigned long long keyboard);
bool vesp_client_idle_dim_time(VespClientRef client, unsigned long long keyboard, double* result);

// What a notification of the framework carried: the property name and its value.
struct VespPropertyChange {
    bool hasName;
    bool nameIsString;
    const char* name; // UTF-8, valid during the call; null unless nameIsString
    bool hasValue;
    bool valueIsNumber;
    double number;
};
typedef void (*VespPropertyChangeFunction)(void* context, const struct VespPropertyChange* change);
// "registerNotificationForKeys:keyboardID:block:". The registration is never withdrawn:
// context must stay valid for the rest of the process.
bool vesp_client_register_notification(VespClientRef client, const char* const* keys, long keyCount,
                                       unsigned long long keyboard,
                                       VespPropertyChangeFunction function, void* context);

// ---- The I/O registry on the default main port. Objects are io_object_t handles.
enum VespMatching {
    VespMatchByName = 0,  // IOServiceNameMatching
    VespMatchByClass = 1, // IOServiceMatching
};
// The first match, or 0.
unsigned int vesp_registry_matching_service(int by, const char* value);
int vesp_registry_matching_services(int by, const char* value, unsigned int* iterator);
unsigned int vesp_registry_iterator_next(unsigned int iterator);
// The whole property table; null on failure, with the return code in *status.
VespValueRef vesp_registry_copy_properties(unsigned int entry, int* status);
// One property; null when absent.
VespValueRef vesp_registry_copy_property(unsigned int entry, const char* key);
int vesp_registry_service_open(unsigned int service, unsigned int type, unsigned int* connection);
int vesp_registry_service_close(unsigned int connection);
int vesp_registry_object_release(unsigned int object);

// ---- The window server's input counters and the display.
double vesp_seconds_since_last_event(int sourceState, unsigned int eventType);
bool vesp_main_display_is_asleep(void);

// ---- Notification centres: observers run on the main operation queue.
enum VespCenter {
    VespCenterWorkspace = 0, // NSWorkspace's own centre
    VespCenterDefault = 1,   // the application's default centre
};
typedef struct VespObservation* VespObservationRef;
typedef void (*VespNotificationFunction)(void* context);
// Null when the centre or its messages are missing. context stays in use until the
// observation is removed.
VespObservationRef vesp_center_add(int center, const char* name, VespNotificationFunction function,
                                   void* context);
void vesp_center_remove(VespObservationRef observation);

// ---- The main application's login item (SMAppService). Safe from any thread.
enum VespLoginItemStatus {
    VespLoginItemNotRegistered = 0,
    VespLoginItemEnabled = 1,
    VespLoginItemRequiresApproval = 2,
    VespLoginItemNotFound = 3,
};
int vesp_login_item_status(void);
// Success, or false with a UTF-8 reason in error (always NUL-terminated when capacity > 0).
bool vesp_login_item_register(char* error, long capacity);
bool vesp_login_item_unregister(char* error, long capacity);

// ---- The system's e-mail composing sharing service.
bool vesp_mail_available(void);
// A message to the recipients with the subject, the body and the file attached (none when
// attachmentPath is null); false when the service is missing or cannot take the items.
bool vesp_mail_compose(const char* const* recipients, long recipientCount, const char* subject,
                       const char* body, const char* attachmentPath);

// ---- Facts about the machine.
// sysctlbyname("hw.model"): the first call (no buffer) answers the size, 0 when unknown; the
// second reads into the caller's zero-filled buffer, which ends with a NUL either way.
long vesp_hardware_model(char* buffer, long capacity);
struct VespSystemVersion {
    long major;
    long minor;
    long patch;
};
bool vesp_system_version(struct VespSystemVersion* version);
// NSTemporaryDirectory(), as vesp_value_string writes a string.
long vesp_temporary_directory(char* buffer, long capacity);
// The main bundle's information dictionary value for key; null when absent.
VespValueRef vesp_bundle_copy_info_value(const char* key);

#ifdef __cplusplus
}
#endif
