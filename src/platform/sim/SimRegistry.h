#pragma once

#include "SimTypes.h"
#include "platform/IORegistry.h"

#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace vespera::platform {
class Clock;
}

namespace vespera::sim {

// The I/O registry of the simulated machine. Every handle it gives out is a fresh number
// (never reused) so that a double release or a use after release shows; each retain and
// release is recorded.
class SimRegistry final : public platform::IORegistry {
public:
    // Return codes of the platform's IOReturn family (as signed 32-bit values).
    static constexpr platform::KernReturn kIoReturnError = static_cast<qint32>(0xe00002bcu);
    static constexpr platform::KernReturn kIoReturnBadArgument = static_cast<qint32>(0xe00002c2u);
    static constexpr platform::KernReturn kIoReturnNotPermitted = static_cast<qint32>(0xe00002e2u);
    static constexpr platform::KernReturn kIoReturnNotFound = static_cast<qint32>(0xe00002f0u);

    using EntryId = int;
    struct EntrySpec {
        QString name;
        QString className;
        // Whether the entry is on the machine right now; empty means always.
        std::function<bool()> present;
        // The property table at the moment of the read; none when the read fails.
        std::function<std::optional<QVariantMap>()> properties;
    };

    explicit SimRegistry(const platform::Clock& clock);

    EntryId addEntry(EntrySpec description);
    // The entry leaves the machine for good (an unplugged device). Handles to it stay
    // valid until released but read nothing.
    void terminate(EntryId id);
    // A query for all matches fails when this says so.
    void setQueryFailure(std::function<bool(const platform::ServiceMatching&)> fails);
    void setConnectionRefusal(std::function<bool()> refuses);

    // --- IORegistry ---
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

    // --- records ---
    int outstandingHandles() const { return static_cast<int>(m_handles.size()); }
    int openConnections() const;
    // Releases and closes of handles that were not live (or of the wrong kind).
    int invalidReleases() const { return m_invalidReleases; }
    const std::vector<HandleRecord>& records() const { return m_records; }
    // Property-table copies made (createProperties calls that succeeded).
    quint64 propertyTableReads() const { return m_tableReads; }

private:
    struct Entry {
        EntrySpec description;
        bool terminated = false;
    };
    struct Handle {
        HandleRecord::Kind kind;
        EntryId entry = -1;             // entries and connections
        std::vector<EntryId> remaining; // iterators: entries not yet returned
        std::size_t record = 0;         // index into m_records
    };

    bool isPresent(EntryId id) const;
    bool matches(const Entry& entry, const platform::ServiceMatching& matching) const;
    std::vector<EntryId> matching(const platform::ServiceMatching& matching) const;
    platform::IOObject retain(HandleRecord::Kind kind, EntryId entry, const QString& name);
    // The live entry behind an entry handle, or none.
    const Entry* entryFor(platform::IOObject handle) const;
    void release(std::map<platform::IOObject, Handle>::iterator it);

    const platform::Clock& m_clock;
    std::vector<Entry> m_entries;
    std::map<platform::IOObject, Handle> m_handles;
    std::vector<HandleRecord> m_records;
    std::function<bool(const platform::ServiceMatching&)> m_queryFails;
    std::function<bool()> m_connectionRefused;
    platform::IOObject m_nextHandle = 0x2a03;
    int m_invalidReleases = 0;
    quint64 m_tableReads = 0;
};

} // namespace vespera::sim
