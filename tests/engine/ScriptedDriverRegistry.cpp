/*
 * Answers driver registry calls from memory, with one service whose property table can be edited.
 * A lookup yields kDriverHandle, which callers pass back to read properties or open a connection;
 * with a different handle those calls give kNotFound or an empty value. Close and release keep no
 * count and accept whatever handle they are given.
 */
#include "ScriptedDriverRegistry.h"

namespace vespera {

namespace {
constexpr platform::KernReturn kNotFound = static_cast<platform::KernReturn>(0xE00002F0);
} // namespace

// An empty value removes the key, so the driver looks as if it lacks the property, which differs
// from a period of 0.
void ScriptedDriverRegistry::setHighPeriod(std::optional<qint64> value)
{
    if (value)
        properties.insert(QStringLiteral("high-period"), *value);
    else
        properties.remove(QStringLiteral("high-period"));
}

platform::IOObject
ScriptedDriverRegistry::getMatchingService(const platform::ServiceMatching& matching)
{
    const bool isDriver = matching.by == platform::ServiceMatching::By::Name
                              ? matching.value == QLatin1String("kbd-backlight")
                              : matching.value == QLatin1String("AppleARMBacklight");
    // Both ways of matching lead to the same handle; 0 means no service matched.
    return isDriver ? kDriverHandle : 0;
}

platform::KernReturn ScriptedDriverRegistry::getMatchingServices(const platform::ServiceMatching&,
                                                                 platform::IOObject* iterator)
{
    *iterator = 0;
    return kNotFound;
}

platform::IOObject ScriptedDriverRegistry::iteratorNext(platform::IOObject)
{
    return 0;
}

platform::KernReturn ScriptedDriverRegistry::createProperties(platform::IOObject entry,
                                                              QVariant* out)
{
    if (entry != kDriverHandle)
        return kNotFound;
    // Counts successful reads of the whole table; createProperty and failed reads leave it alone.
    ++m_tableReads;
    *out = properties;
    return platform::kKernSuccess;
}

QVariant ScriptedDriverRegistry::createProperty(platform::IOObject entry, const QString& key)
{
    return entry == kDriverHandle ? properties.value(key) : QVariant();
}

platform::KernReturn ScriptedDriverRegistry::serviceOpen(platform::IOObject service, quint32,
                                                         platform::IOObject* connection)
{
    if (service != kDriverHandle)
        return kNotFound;
    *connection = kConnectionHandle;
    return platform::kKernSuccess;
}

platform::KernReturn ScriptedDriverRegistry::serviceClose(platform::IOObject)
{
    return platform::kKernSuccess;
}

platform::KernReturn ScriptedDriverRegistry::objectRelease(platform::IOObject)
{
    return platform::kKernSuccess;
}

} // namespace vespera
