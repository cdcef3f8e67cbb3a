#pragma once

#include "platform/Clock.h"
#include "platform/IORegistry.h"

#include <optional>
#include <vector>

namespace vespera::bench {

// Passes every call through to a registry and notes each "high-period" the program read,
// with the time of the read, so a figure can name the reading the controller acted on.
class RecordingRegistry final : public platform::IORegistry {
public:
    struct Read {
        double time;
        qint64 highPeriod;
    };

    RecordingRegistry(platform::IORegistry& inner, const platform::Clock& clock);

    // The last reading taken at or before `time`.
    std::optional<qint64> readingAt(double time) const;
    std::size_t readCount() const { return m_reads.size(); }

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
    platform::IORegistry& m_inner;
    const platform::Clock& m_clock;
    std::vector<Read> m_reads;
};

} // namespace vespera::bench
