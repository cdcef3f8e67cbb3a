#pragma once

#include <QString>
#include <QVariant>
#include <optional>

namespace vespera::platform {

// The application's standard user defaults. Typed reads answer none both when a key is
// absent and when it holds another type; contains() tells the two apart.
class UserDefaults {
public:
    virtual ~UserDefaults() = default;

    // The stored value, or an invalid QVariant when the key is absent.
    virtual QVariant object(const QString& key) const = 0;
    virtual void set(const QString& key, const QVariant& value) = 0;
    virtual void remove(const QString& key) = 0;

    bool contains(const QString& key) const { return object(key).isValid(); }
    // A boolean, a number read as its truth value, or text naming one ("true", "no", "1",
    // any case); other text is none.
    std::optional<bool> boolValue(const QString& key) const;
    // Any number other than a boolean.
    std::optional<double> doubleValue(const QString& key) const;
    // An integer, or a floating number with no fractional part.
    std::optional<qint64> integerValue(const QString& key) const;

    // NSUserDefaults-style reads: false / 0 when absent or of another type.
    bool boolForKey(const QString& key) const { return boolValue(key).value_or(false); }
    qint64 integerForKey(const QString& key) const { return integerValue(key).value_or(0); }
};

} // namespace vespera::platform
