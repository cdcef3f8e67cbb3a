#pragma once

// Fake Core Foundation, IOKit and Core Graphics functions under the bridge's registry,
// value and event translation units on Linux. Objects are reference counted, so a copy left
// unreleased or released twice shows.

#include <map>
#include <string>
#include <variant>
#include <vector>

namespace fakecf {

struct Value;
using Table = std::vector<std::pair<std::string, Value>>;
// bool, integer, real, string, array, string-keyed table
struct Value {
    std::variant<bool, long long, double, std::string, std::vector<Value>, Table> content;
};

struct Entry {
    std::string name, className;
    Table properties;
    int propertiesStatus = 0;
};

struct World {
    std::vector<Entry> entries;
    int liveObjects = 0;      // CF objects not yet released
    int liveRegistry = 0;     // registry objects and iterators not yet released
    int liveConnections = 0;  // connections not yet closed
    int matchingConsumed = 0; // matching dictionaries the lookups took
    std::vector<std::string> faults;
    std::map<unsigned int, double> secondsSince;
    bool displayAsleep = false;
};

World& world();
void reset();

} // namespace fakecf
