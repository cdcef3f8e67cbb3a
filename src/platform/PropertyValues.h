#pragma once

#include <QVariant>
#include <optional>

// Conversions of registry and defaults values, which arrive as untyped QVariants.
namespace vespera::platform {

bool isNumber(const QVariant& value); // integer or floating types, booleans excluded
bool isBoolean(const QVariant& value);
// An integer-typed number, or a floating number with an integral value; never a string.
std::optional<qint64> toSignedInteger(const QVariant& value);
std::optional<double> toDouble(const QVariant& value); // numbers only
std::optional<bool> toBoolean(const QVariant& value);  // booleans and numbers

} // namespace vespera::platform
