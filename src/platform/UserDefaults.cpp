#include "UserDefaults.h"

#include "PropertyValues.h"

namespace vespera::platform {

namespace {

// A settings file edited by hand may hold a flag as text; only the usual spellings count.
std::optional<bool> booleanNamedBy(const QString& text)
{
    const QString word = text.trimmed();
    for (const char* yes : {"true", "yes", "1"}) {
        if (word.compare(QLatin1String(yes), Qt::CaseInsensitive) == 0)
            return true;
    }
    for (const char* no : {"false", "no", "0"}) {
        if (word.compare(QLatin1String(no), Qt::CaseInsensitive) == 0)
            return false;
    }
    return std::nullopt;
}

} // namespace

std::optional<bool> UserDefaults::boolValue(const QString& key) const
{
    const QVariant value = object(key);
    if (value.typeId() == QMetaType::QString)
        return booleanNamedBy(value.toString());
    return toBoolean(value);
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
