/*
 * Forwards registry calls to the C bridge, converting strings to UTF-8 and returned values to
 * QVariant. Objects, iterators and connections pass through as plain handles with no owner here,
 * so callers release them through objectRelease() and serviceClose().
 */
#include "MacIORegistry.h"

#include "platform/mac/MacValues.h"
#include "platform/mac/bridge/MacBridge.h"

namespace vespera::platform::mac {

namespace {

int matchingKind(const ServiceMatching& matching)
{
    // Everything other than By::Class is matched by name.
    return matching.by == ServiceMatching::By::Class ? VespMatchByClass : VespMatchByName;
}

} // namespace

IOObject MacIORegistry::getMatchingService(const ServiceMatching& matching)
{
    return vesp_registry_matching_service(matchingKind(matching),
                                          matching.value.toUtf8().constData());
}

KernReturn MacIORegistry::getMatchingServices(const ServiceMatching& matching, IOObject* iterator)
{
    unsigned int it = 0;
    // The UTF-8 temporary lives until this statement ends, long enough for the call. On failure
    // the caller's iterator is set to 0, whatever the bridge wrote.
    const KernReturn status = vesp_registry_matching_services(
        matchingKind(matching), matching.value.toUtf8().constData(), &it);
    *iterator = status == kKernSuccess ? it : 0;
    return status;
}

IOObject MacIORegistry::iteratorNext(IOObject iterator)
{
    return vesp_registry_iterator_next(iterator);
}

KernReturn MacIORegistry::createProperties(IOObject entry, QVariant* properties)
{
    int status = 0;
    // The table is converted whatever the status, so *properties is always overwritten.
    const VespValueRef table = vesp_registry_copy_properties(entry, &status);
    *properties = takeVariant(table);
    return status;
}

QVariant MacIORegistry::createProperty(IOObject entry, const QString& key)
{
    return takeVariant(vesp_registry_copy_property(entry, key.toUtf8().constData()));
}

KernReturn MacIORegistry::serviceOpen(IOObject service, quint32 type, IOObject* connection)
{
    // The handle is copied out even on failure, so callers must check the status first.
    unsigned int handle = 0;
    const KernReturn status = vesp_registry_service_open(service, type, &handle);
    *connection = handle;
    return status;
}

KernReturn MacIORegistry::serviceClose(IOObject connection)
{
    return vesp_registry_service_close(connection);
}

KernReturn MacIORegistry::objectRelease(IOObject object)
{
    return vesp_registry_object_release(object);
}

} // namespace vespera::platform::mac
