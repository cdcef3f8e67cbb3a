#pragma once

// Fake bridge functions: the macOS adapters link against these on Linux. The state is one
// process-wide machine the tests set up and inspect; reset() between tests.

#include "platform/mac/bridge/MacBridge.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace fakemac {

// A property-list value as a test describes it.
struct Plist {
    // A dictionary's key and value, defined after Plist, and nothing that copies or destroys
    // a Plist is defined inside it: a std::pair of Plists, or an entry still undefined, would
    // be instantiated while incomplete, which clang with libstdc++ refuses.
    struct Entry;

    int kind = VespValueOther;
    bool boolean = false;
    long long integer = 0;
    double real = 0;
    std::string text; // strings and data
    std::vector<Plist> items;
    std::vector<Entry> entries;

    static Plist of(bool b);
    static Plist of(long long i);
    static Plist of(int i);
    static Plist of(double d);
    static Plist of(const char* s);
    static Plist data(std::string bytes);
    static Plist array(std::vector<Plist> items);
    static Plist dictionary(std::vector<Entry> entries);
    static Plist other();
};

struct Plist::Entry {
    Plist key;
    Plist value;
};

struct Service {
    std::string name;      // registry entry name
    std::string className; // driver class
    std::map<std::string, Plist> properties;
    int propertiesStatus = 0; // a failing IORegistryEntryCreateCFProperties
    int openStatus = 0;       // a failing IOServiceOpen
};

struct Client {
    std::set<std::string> responds;
    std::vector<std::string> sent; // messages in order
    int idsKind = VespIdentifiersArray;
    std::vector<VespIdentifier> ids;
    bool setResult = true;
    float brightness = 0;
    unsigned long long keyboard = 0; // as the last brightness message gave it
    double idleDimTime = 0;
    std::vector<std::string> registeredKeys;
    VespPropertyChangeFunction function = nullptr;
    void* context = nullptr;
};

struct Observation {
    int center;
    std::string name;
    VespNotificationFunction function;
    void* context;
};

struct Machine {
    // Brightness framework
    std::set<std::string> libraries; // paths that open
    int openLibraries = 0;
    std::map<std::string, int> classes; // lookup results by name
    Client clientTemplate;              // what a new instance is
    std::vector<std::unique_ptr<Client>> clients;
    int liveClients = 0;

    // Registry
    std::vector<Service> services;
    int matchingServicesStatus = 0;
    std::set<unsigned int> liveObjects;     // services and iterators not yet released
    std::set<unsigned int> liveConnections; // connections not yet closed
    int liveValues = 0;                     // property copies not yet released
    std::vector<std::string> faults;        // double releases and unknown handles

    // Input and display
    std::map<unsigned int, double> secondsSince; // by event type
    bool displayAsleep = false;

    // Notification centres
    std::set<Observation*> observations;
    bool centersMissing = false;

    // Login item
    int loginStatus = VespLoginItemNotRegistered;
    bool loginSucceeds = true;
    std::string loginError;
    int loginCalls = 0;

    // Mail
    bool mailAvailable = true;
    struct Mail {
        std::vector<std::string> recipients;
        std::string subject, body;
        bool hasAttachment = false;
        std::string attachment;
    };
    std::vector<Mail> mails;

    // System facts
    std::string model; // may hold a NUL and text after it
    bool hasVersion = true;
    VespSystemVersion version{13, 4, 1};
    std::string temporaryDirectory;
    std::map<std::string, Plist> bundle;

    void post(int center, const std::string& name);
    Client& lastClient() { return *clients.back(); }
};

Machine& machine();
void reset();

} // namespace fakemac
