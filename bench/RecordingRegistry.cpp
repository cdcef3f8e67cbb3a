/*
 * Wraps another registry and keeps a timeline of one property. Calls are forwarded to the inner
 * registry and its answers returned unchanged; createProperties alone also appends to m_reads,
 * stamped with the clock's uptime. readingAt later searches that list by time. The search is
 * binary, so it depends on entries being appended in non-decreasing clock order.
 */
#include "RecordingRegistry.h"

#include "platform/PropertyValues.h"

#include <QVariantMap>
#include <algorithm>

namespace vespera::bench {

RecordingRegistry::RecordingRegistry(platform::IORegistry& inner, const platform::Clock& clock)
    : m_inner(inner)
    , m_clock(clock)
{}

std::optional<qint64> RecordingRegistry::readingAt(double time) const
{
    // Finds the first read later than the time asked for, so the one before it is the answer. With
    // reads at 1.0, 2.0 and 2.0, asking for 2.0 gives the last of them.
    const auto it = std::upper_bound(m_reads.begin(), m_reads.end(), time,
                                     [](double t, const Read& r) { return t < r.time; });
    // Covers an empty list and a time before the first read; stepping back from begin() would be
    // undefined.
    if (it == m_reads.begin())
        return std::nullopt;
    return std::prev(it)->highPeriod;
}

platform::IOObject RecordingRegistry::getMatchingService(const platform::ServiceMatching& matching)
{
    return m_inner.getMatchingService(matching);
}

platform::KernReturn RecordingRegistry::getMatchingServices(const platform::ServiceMatching& m,
                                                            platform::IOObject* iterator)
{
    return m_inner.getMatchingServices(m, iterator);
}

platform::IOObject RecordingRegistry::iteratorNext(platform::IOObject iterator)
{
    return m_inner.iteratorNext(iterator);
}

platform::KernReturn RecordingRegistry::createProperties(platform::IOObject entry,
                                                         QVariant* properties)
{
    const platform::KernReturn result = m_inner.createProperties(entry, properties);
    // The result is tested first, so the properties are looked at only after a successful call.
    if (result == platform::kKernSuccess && properties->typeId() == QMetaType::QVariantMap) {
        const QVariant value = properties->toMap().value(QStringLiteral("high-period"));
        // When the conversion yields nothing no entry is added, and readingAt goes on answering
        // with the previous reading.
        if (const auto hp = platform::toSignedInteger(value))
            m_reads.push_back({m_clock.uptime(), *hp});
    }
    return result;
}

QVariant RecordingRegistry::createProperty(platform::IOObject entry, const QString& key)
{
    return m_inner.createProperty(entry, key);
}

platform::KernReturn RecordingRegistry::serviceOpen(platform::IOObject service, quint32 type,
                                                    platform::IOObject* connection)
{
    return m_inner.serviceOpen(service, type, connection);
}

platform::KernReturn RecordingRegistry::serviceClose(platform::IOObject connection)
{
    return m_inner.serviceClose(connection);
}

platform::KernReturn RecordingRegistry::objectRelease(platform::IOObject object)
{
    return m_inner.objectRelease(object);
}

} // namespace vespera::bench
