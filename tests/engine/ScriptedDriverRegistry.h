#pragma once

#include "platform/IORegistry.h"

#include <QVariantMap>
#include <optional>

namespace vespera {

// A registry holding only the backlight driver entry, whose property table the test writes
// directly: the controller then sees exactly the high-period readings a test scripts.
// Every other lookup finds nothing.
class ScriptedDriverRegistry final : public platform::IORegistry {
public:
    static constexpr platform::IOObject kDriverHandle = 0x2a03;
    static constexpr platform::IOObject kConnectionHandle = 0x2a07;

    QVariantMap properties{{QStringLiteral("high-period"), 0}};

    void setHighPeriod(std::optional<qint64> value);
    int tableReads() const { return m_tableReads; }

    platform::IOObject getMatchingService(const platform::ServiceMatching& matching) override;
    platform::KernReturn getMatchingServices(const platform::ServiceMatching& matching,
                                             platform::IOObject* iterator) override;
    platform::IOObject iteratorNext(platform::IOObject iterator) override;
    platform::KernReturn createProperties(platform::IOObject entry, QVariant* properties) override;
    QVariant createProperty(platform::IOObject entry, const QString& key) override;
    platform::KernReturn serviceOpen(platform::IOObject service, quint32 type,
                                     platform::IOObject* connection) override;
    platform::KernReturn serviceClose(platform::IOObject connection) override;
    platform::KernReturn objectRelease(platform::IOObject object) override;

private:
    int m_tableReads = 0;
};

} // namespace vespera
