/*
 * Sorts untyped values by the type they hold and converts them without parsing text. The
 * converters rest on the two type checks, so the string "5" gives an empty optional instead of a
 * number.
 */
#include "PropertyValues.h"

#include <cmath>
#include <limits>

namespace vespera::platform {

bool isBoolean(const QVariant& value)
{
    return value.typeId() == QMetaType::Bool;
}

bool isNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

std::optional<qint64> toSignedInteger(const QVariant& value)
{
    if (!isNumber(value))
        return std::nullopt;
    const int type = value.typeId();
    if (type == QMetaType::Double || type == QMetaType::Float) {
        const double d = value.toDouble();
        // Kept a little below the qint64 maximum, about 9.223e18, which a double cannot hold
        // exactly, so the cast below stays defined. 3.0 gives 3, while 3.5, 1e19 and NaN give
        // none.
        constexpr double limit = 9.2e18;
        if (!std::isfinite(d) || d != std::trunc(d) || std::fabs(d) > limit)
            return std::nullopt;
        return static_cast<qint64>(d);
    }
    if (type == QMetaType::ULongLong || type == QMetaType::ULong) {
        const qulonglong u = value.toULongLong();
        // Past this bound the cast would turn negative: 2^63 would become the lowest qint64.
        if (u > static_cast<qulonglong>(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return static_cast<qint64>(u);
    }
    return value.toLongLong();
}

std::optional<double> toDouble(const QVariant& value)
{
    if (!isNumber(value))
        return std::nullopt;
    return value.toDouble();
}

std::optional<bool> toBoolean(const QVariant& value)
{
    if (isBoolean(value))
        return value.toBool();
    // Every nonzero number is true, 0.5 and -1 included.
    if (isNumber(value))
        return value.toDouble() != 0.0;
    return std::nullopt;
}

} // namespace vespera::platform
