#pragma once

#include "UserDefaults.h"

#include <QVariantMap>

namespace vespera::platform {

// Defaults that live only as long as the object: for tests and the simulated Mac.
class InMemoryUserDefaults final : public UserDefaults {
public:
    QVariant object(const QString& key) const override { return m_values.value(key); }
    void set(const QString& key, const QVariant& value) override { m_values.insert(key, value); }
    void remove(const QString& key) override { m_values.remove(key); }

    const QVariantMap& values() const { return m_values; }

private:
    QVariantMap m_values;
};

} // namespace vespera::platform
