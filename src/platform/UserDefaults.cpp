/*
 * Typed reads fetch the raw value through the virtual object() and leave the type checks to shared
 * converters, so every subclass follows the same rules.
 */
#include "UserDefaults.h"

#include "PropertyValues.h"

namespace vespera::platform {

std::optional<bool> UserDefaults::boolValue(const QString& key) const
{
    return toBoolean(object(key));
}

std::optional<double> UserDefaults::doubleValue(const QString& key) const
{
    return toDouble(object(key));
}

std::optional<qint64> UserDefaults::integerValue(const QString& key) const
{
    return toSignedInteger(object(key));
}

} // namespace vespera::platform
