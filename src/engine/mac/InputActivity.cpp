/*
 * Answers how many seconds ago a key was used, from two kinds of source. The constructor looks up
 * the HID system service and fills the keyboard list; each query then reads the listed drivers'
 * debug state afresh and takes the smallest age. The event counters join in unless a built-in
 * keyboard has answered a built-in-only query. Service handles are owned here and released on
 * refresh or destruction.
 */
#include "engine/mac/InputActivity.h"

#include "platform/InputEventSource.h"
#include "platform/PropertyValues.h"

#include <QVariantHash>
#include <QVariantMap>
#include <algorithm>
#include <cmath>
#include <limits>

namespace vespera {

namespace {

const QString kHidSystemClass = QStringLiteral("IOHIDSystem");
const QString kKeyboardDriverClass = QStringLiteral("AppleHIDKeyboardEventDriverV2");
const QString kBuiltInKey = QStringLiteral("Built-In");
const QString kDebugStateKey = QStringLiteral("DebugState");
const QString kLastReportTimeKey = QStringLiteral("LastReportTime");
constexpr double kNanosecondsPerSecond = 1e9;

// "LastReportTime" out of a keyboard's "DebugState", in seconds. A reading that is not a
// finite, non-negative number tells nothing and is ignored rather than trusted.
std::optional<double> lastReportSeconds(const QVariant& debugState)
{
    QVariant reportTime;
    // The state may come as either Qt dictionary type; anything else, or an empty one, counts as
    // no reading.
    switch (debugState.metaType().id()) {
    case QMetaType::QVariantMap: {
        const QVariantMap map = debugState.toMap();
        if (map.isEmpty())
            return std::nullopt;
        reportTime = map.value(kLastReportTimeKey);
        break;
    }
    case QMetaType::QVariantHash: {
        const QVariantHash hash = debugState.toHash();
        if (hash.isEmpty())
            return std::nullopt;
        reportTime = hash.value(kLastReportTimeKey);
        break;
    }
    default:
        return std::nullopt;
    }
    const std::optional<double> nanoseconds = platform::toDouble(reportTime);
    if (!nanoseconds || !std::isfinite(*nanoseconds) || *nanoseconds < 0)
        return std::nullopt;
    // 2500000000 gives 2.5, which secondsSinceKeystroke() compares directly with the counters'
    // seconds.
    return *nanoseconds / kNanosecondsPerSecond;
}

} // namespace

InputActivity::InputActivity(platform::IORegistry& registry,
                             const platform::InputEventSource& events)
    : m_registry(registry)
    , m_events(events)
{
    // Looked up once and kept until destruction; refreshKeyboards() does not renew it.
    m_hidSystem =
        m_registry.getMatchingService(platform::ServiceMatching::ofClass(kHidSystemClass));
    refreshKeyboards();
}

InputActivity::~InputActivity()
{
    releaseKeyboards();
    if (m_hidSystem != 0)
        m_registry.objectRelease(m_hidSystem);
}

void InputActivity::releaseKeyboards()
{
    // The list owns these handles, so they must be given back before the entries are dropped.
    for (const Keyboard& keyboard : m_keyboards)
        m_registry.objectRelease(keyboard.service);
    m_keyboards.clear();
}

void InputActivity::refreshKeyboards()
{
    // The old handles go first, so a failed lookup leaves an empty list and queries fall back to
    // the counters.
    releaseKeyboards();
    platform::IOObject iterator = 0;
    if (m_registry.getMatchingServices(platform::ServiceMatching::ofClass(kKeyboardDriverClass),
                                       &iterator) != platform::kKernSuccess)
        return;
    while (const platform::IOObject service = m_registry.iteratorNext(iterator)) {
        // A keyboard whose property is missing or unreadable counts as external.
        const bool isBuiltIn =
            platform::toBoolean(m_registry.createProperty(service, kBuiltInKey)).value_or(false);
        m_keyboards.push_back({service, isBuiltIn});
    }
    if (iterator != 0)
        m_registry.objectRelease(iterator);
}

double InputActivity::secondsSinceKeystroke(bool builtInOnly) const
{
    // Infinity loses to any real age in std::min, so it remains only when no source has a finite
    // one.
    double best = std::numeric_limits<double>::infinity();
    bool builtInSeen = false;
    for (const Keyboard& keyboard : m_keyboards) {
        if (builtInOnly && !keyboard.isBuiltIn)
            continue;
        const std::optional<double> seconds =
            lastReportSeconds(m_registry.createProperty(keyboard.service, kDebugStateKey));
        // A built-in keyboard without a usable record is not marked as seen, which keeps the
        // fallback open for it.
        if (!seconds)
            continue;
        best = std::min(best, *seconds);
        if (keyboard.isBuiltIn)
            builtInSeen = true;
    }
    // The built-in keyboard's own record is authoritative: the window server's counters
    // would also count external keyboards.
    if (builtInOnly && builtInSeen)
        return best;

    using platform::InputEventSource;
    const double keyDown = m_events.secondsSinceLastEventType(InputEventSource::kHidSystemState,
                                                              InputEventSource::kKeyDown);
    // Modifier keys pressed alone raise a flags change and no key-down, so both counters are
    // needed.
    const double flagsChanged = m_events.secondsSinceLastEventType(
        InputEventSource::kHidSystemState, InputEventSource::kFlagsChanged);
    // Ages of 4, 2.5 and 9 seconds give 2.5, the most recent keystroke.
    return std::min({best, keyDown, flagsChanged});
}

} // namespace vespera
