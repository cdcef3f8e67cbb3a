#pragma once

#include <QString>
#include <QVariant>

namespace vespera::platform {

using IOObject = quint32;  // io_object_t: registry entries, iterators and connections
using KernReturn = qint32; // kern_return_t
constexpr KernReturn kKernSuccess = 0;

struct ServiceMatching {
    enum class By { Name, Class };
    By by = By::Name;
    QString value;

    static ServiceMatching name(const QString& n) { return {By::Name, n}; } // IOServiceNameMatching
    static ServiceMatching ofClass(const QString& c) { return {By::Class, c}; } // IOServiceMatching
};

// The I/O registry on the default main port. Every handle returned is owned by the caller
// and must be given back with objectRelease() (connections with serviceClose()).
class IORegistry {
public:
    virtual ~IORegistry() = default;

    // IOServiceGetMatchingService: the first match, or 0.
    virtual IOObject getMatchingService(const ServiceMatching& matching) = 0;
    // IOServiceGetMatchingServices: an iterator over all matches.
    virtual KernReturn getMatchingServices(const ServiceMatching& matching, IOObject* iterator) = 0;
    // IOIteratorNext: the next entry (owned by the caller), or 0 at the end.
    virtual IOObject iteratorNext(IOObject iterator) = 0;
    // IORegistryEntryCreateCFProperties: a copy of the whole property table. On success
    // `properties` normally holds a QVariantMap, but callers must check.
    virtual KernReturn createProperties(IOObject entry, QVariant* properties) = 0;
    // IORegistryEntryCreateCFProperty: one property, invalid when absent.
    virtual QVariant createProperty(IOObject entry, const QString& key) = 0;
    // IOServiceOpen for the current task.
    virtual KernReturn serviceOpen(IOObject service, quint32 type, IOObject* connection) = 0;
    // IOServiceClose
    virtual KernReturn serviceClose(IOObject connection) = 0;
    // IOObjectRelease
    virtual KernReturn objectRelease(IOObject object) = 0;
};

} // namespace vespera::platform
