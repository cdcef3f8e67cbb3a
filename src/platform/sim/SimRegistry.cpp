/*
 * Imitates an I/O registry: a list of entries that can be matched, read and opened through numeric
 * handles. Queries and opens get their handles from retain(), which also starts a record with the
 * time; release() completes that record and drops the handle. Entries and handles have separate
 * lives, so a handle stays valid to release after its entry has gone, while reads through it fail.
 * Presence is evaluated afresh at each use.
 */
#include "SimRegistry.h"

#include "platform/Clock.h"

#include <algorithm>

namespace vespera::sim {

using platform::IOObject;
using platform::KernReturn;
using platform::ServiceMatching;

SimRegistry::SimRegistry(const platform::Clock& clock)
    : m_clock(clock)
{}

SimRegistry::EntryId SimRegistry::addEntry(EntrySpec description)
{
    m_entries.push_back({std::move(description), false});
    // The identifier is the index in the vector. Entries are marked as terminated rather than
    // erased, so identifiers already given out keep their meaning.
    return static_cast<EntryId>(m_entries.size() - 1);
}

void SimRegistry::terminate(EntryId id)
{
    if (id >= 0 && id < static_cast<EntryId>(m_entries.size()))
        m_entries[static_cast<std::size_t>(id)].terminated = true;
}

void SimRegistry::setQueryFailure(std::function<bool(const ServiceMatching&)> fails)
{
    m_queryFails = std::move(fails);
}

void SimRegistry::setConnectionRefusal(std::function<bool()> refuses)
{
    m_connectionRefused = std::move(refuses);
}

bool SimRegistry::isPresent(EntryId id) const
{
    if (id < 0 || id >= static_cast<EntryId>(m_entries.size()))
        return false;
    const Entry& e = m_entries[static_cast<std::size_t>(id)];
    // Termination is final and wins over the callback; an entry without a callback counts as
    // present.
    return !e.terminated && (!e.description.present || e.description.present());
}

bool SimRegistry::matches(const Entry& entry, const ServiceMatching& matching) const
{
    return matching.by == ServiceMatching::By::Name ? entry.description.name == matching.value
                                                    : entry.description.className == matching.value;
}

std::vector<SimRegistry::EntryId> SimRegistry::matching(const ServiceMatching& matching) const
{
    std::vector<EntryId> out;
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (isPresent(static_cast<EntryId>(i)) && matches(m_entries[i], matching))
            out.push_back(static_cast<EntryId>(i));
    return out;
}

IOObject SimRegistry::retain(HandleRecord::Kind kind, EntryId entry, const QString& name)
{
    const IOObject handle = m_nextHandle;
    // Numbers move on by 4 and are not returned on release: after handle 8 comes 12, even if 8 has
    // been released. A stale handle is thus not mistaken for a newer one.
    m_nextHandle += 4;
    m_records.push_back({handle, kind, name, m_clock.uptime(), std::nullopt});
    Handle h;
    h.kind = kind;
    h.entry = entry;
    // An index rather than a pointer, because the records vector may reallocate as it grows.
    h.record = m_records.size() - 1;
    m_handles.emplace(handle, std::move(h));
    return handle;
}

void SimRegistry::release(std::map<IOObject, Handle>::iterator it)
{
    // The record stays with its release time; a record without one belongs to a handle still held.
    m_records[it->second.record].releasedAt = m_clock.uptime();
    m_handles.erase(it);
}

// Null covers an unknown handle, one of another kind and an entry that has left. Callers that must
// tell these apart check the handle first.
const SimRegistry::Entry* SimRegistry::entryFor(IOObject handle) const
{
    const auto it = m_handles.find(handle);
    if (it == m_handles.end() || it->second.kind != HandleRecord::Kind::Entry)
        return nullptr;
    if (!isPresent(it->second.entry))
        return nullptr;
    return &m_entries[static_cast<std::size_t>(it->second.entry)];
}

IOObject SimRegistry::getMatchingService(const ServiceMatching& matching)
{
    const auto found = this->matching(matching);
    if (found.empty())
        return 0;
    // The first match in the order of adding wins. The scripted query failure is not consulted
    // here, only in getMatchingServices().
    const EntryId id = found.front();
    return retain(HandleRecord::Kind::Entry, id,
                  m_entries[static_cast<std::size_t>(id)].description.name);
}

KernReturn SimRegistry::getMatchingServices(const ServiceMatching& matching, IOObject* iterator)
{
    if (!iterator)
        return kIoReturnBadArgument;
    *iterator = 0;
    // Checked after the output is zeroed and before a handle is made, so a failed query leaves
    // nothing to release.
    if (m_queryFails && m_queryFails(matching))
        return kIoReturnError;
    // An iterator stands for no single entry, hence -1; its record carries the value searched for.
    // With no matches it is still created and must be released.
    const IOObject handle = retain(HandleRecord::Kind::Iterator, -1, matching.value);
    m_handles[handle].remaining = this->matching(matching);
    *iterator = handle;
    return platform::kKernSuccess;
}

IOObject SimRegistry::iteratorNext(IOObject iterator)
{
    const auto it = m_handles.find(iterator);
    if (it == m_handles.end() || it->second.kind != HandleRecord::Kind::Iterator)
        return 0;
    auto& remaining = it->second.remaining;
    while (!remaining.empty()) {
        const EntryId id = remaining.front();
        // Taken off before the presence check, so an entry skipped once does not come back if it
        // reappears.
        remaining.erase(remaining.begin());
        // An entry that left the machine since the query is skipped.
        if (isPresent(id))
            return retain(HandleRecord::Kind::Entry, id,
                          m_entries[static_cast<std::size_t>(id)].description.name);
    }
    // Exhaustion does not release the iterator; that remains the caller's job.
    return 0;
}

KernReturn SimRegistry::createProperties(IOObject entry, QVariant* properties)
{
    if (!properties)
        return kIoReturnBadArgument;
    // Separates a handle that does not exist, a bad argument, from a live one whose entry has
    // left, which is reported as not found below.
    if (!m_handles.contains(entry))
        return kIoReturnBadArgument;
    const Entry* e = entryFor(entry);
    if (!e)
        return kIoReturnNotFound;
    // No callback means an empty table and success, whereas a callback that returns no value means
    // a failed read.
    std::optional<QVariantMap> table = e->description.properties
                                           ? e->description.properties()
                                           : std::optional<QVariantMap>(QVariantMap{});
    if (!table)
        return kIoReturnError;
    // Counts only successful reads of a whole table; createProperty() does not add to it.
    ++m_tableReads;
    *properties = std::move(*table);
    return platform::kKernSuccess;
}

QVariant SimRegistry::createProperty(IOObject entry, const QString& key)
{
    const Entry* e = entryFor(entry);
    if (!e || !e->description.properties)
        return {};
    // The callback builds the table anew on each read, so values can change between calls. A
    // failed read and a missing key both give an invalid variant.
    const std::optional<QVariantMap> table = e->description.properties();
    return table ? table->value(key) : QVariant();
}

KernReturn SimRegistry::serviceOpen(IOObject service, quint32 type, IOObject* connection)
{
    Q_UNUSED(type);
    if (!connection)
        return kIoReturnBadArgument;
    *connection = 0;
    const auto it = m_handles.find(service);
    if (it == m_handles.end() || it->second.kind != HandleRecord::Kind::Entry)
        return kIoReturnBadArgument;
    if (!isPresent(it->second.entry))
        return kIoReturnNotFound;
    // Asked last, so the refusal callback runs only for a valid handle to a present entry.
    if (m_connectionRefused && m_connectionRefused())
        return kIoReturnNotPermitted;
    const EntryId id = it->second.entry;
    *connection = retain(HandleRecord::Kind::Connection, id,
                         m_entries[static_cast<std::size_t>(id)].description.name);
    return platform::kKernSuccess;
}

KernReturn SimRegistry::serviceClose(IOObject connection)
{
    const auto it = m_handles.find(connection);
    if (it == m_handles.end() || it->second.kind != HandleRecord::Kind::Connection) {
        // Closing twice lands here, because the first close removed the handle.
        ++m_invalidReleases;
        return kIoReturnBadArgument;
    }
    release(it);
    return platform::kKernSuccess;
}

KernReturn SimRegistry::objectRelease(IOObject object)
{
    // A connection is given back with serviceClose(), not released.
    const auto it = m_handles.find(object);
    // Entry and iterator handles both end here, with no check that the entry is still present.
    if (it == m_handles.end() || it->second.kind == HandleRecord::Kind::Connection) {
        ++m_invalidReleases;
        return kIoReturnBadArgument;
    }
    release(it);
    return platform::kKernSuccess;
}

int SimRegistry::openConnections() const
{
    return static_cast<int>(std::count_if(m_handles.begin(), m_handles.end(), [](const auto& h) {
        return h.second.kind == HandleRecord::Kind::Connection;
    }));
}

} // namespace vespera::sim
