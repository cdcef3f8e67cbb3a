#include "ScriptedDriverRegistry.h"

namespace vespera {

namespace {
constexpr platform::KernReturn notFound = static_cast<platform::KernReturn>(0xE00002F0);
} // namespace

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
    return isDriver ? driverHandle : 0;
}

platform::KernReturn ScriptedDriverRegistry::getMatchingServices(const platform::ServiceMatching&,
                                                                 platform::IOObject* iterator)
{
    *iterator = 0;
    return notFound;
}

platform::IOObject ScriptedDriverRegistry::iteratorNext(platform::IOObject)
{
    return 0;
}

platform::KernReturn ScriptedDriverRegistry::createProperties(platform::IOObject entry,
                                                              QVariant* out)
{
    if (entry != driverHandle)
        return notFound;
    ++m_tableReads;
    *out = properties;
    return platform::kernSuccess;
}

QVariant ScriptedDriverRegistry::createProperty(platform::IOObject entry, const QString& key)
{
    return entry == driverHandle ? properties.value(key) : QVariant();
}

platform::KernReturn ScriptedDriverRegistry::serviceOpen(platform::IOObject service, quint32,
                                                         platform::IOObject* connection)
{
    if (service != driverHandle)
        return notFound;
    *connection = connectionHandle;
    return platform::kernSuccess;
}

platform::KernReturn ScriptedDriverRegistry::serviceClose(platform::IOObject)
{
    return platform::kernSuccess;
}

platform::KernReturn ScriptedDriverRegistry::objectRelease(platform::IOObject)
{
    return platform::kernSuccess;
}

} // namespace vespera
