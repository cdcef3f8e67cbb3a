#pragma once

#include "platform/IORegistry.h"

namespace vespera::platform::mac {

// The I/O registry through the bridge. Property copies are converted and released at once.
class MacIORegistry final : public IORegistry {
public:
    IOObject getMatchingService(const ServiceMatching& matching) override;
    KernReturn getMatchingServices(const ServiceMatching& matching, IOObject* iterator) override;
    IOObject iteratorNext(IOObject iterator) override;
    KernReturn createProperties(IOObject entry, QVariant* properties) override;
    QVariant createProperty(IOObject entry, const QString& key) override;
    KernReturn serviceOpen(IOObject service, quint32 type, IOObject* connection) override;
    KernReturn serviceClose(IOObject connection) override;
    KernReturn objectRelease(IOObject object) override;
};

} // namespace vespera::platform::mac
