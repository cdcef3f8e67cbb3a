/*
 * Samples how long the Mac has been without input and reports the brightness framework's idle-dim
 * time as the system timeout. Keystroke queries go to InputActivity, while queries for any input
 * combine an event counter with the HID system's idle time. The first timeout query also
 * subscribes to later changes, which are passed through the scheduler and emitted as a signal.
 */
#include "engine/mac/MacIdleInput.h"

#include "engine/mac/MacBacklightAccess.h"
#include "platform/IORegistry.h"
#include "platform/InputEventSource.h"
#include "platform/PropertyValues.h"
#include "platform/Scheduler.h"

#include <QPointer>
#include <algorithm>
#include <cmath>

namespace vespera {

namespace {
const QString kHidIdleTimeKey = QStringLiteral("HIDIdleTime");
constexpr double kNanosecondsPerSecond = 1e9;
} // namespace

MacIdleInput::MacIdleInput(MacBacklightAccess& access, platform::Scheduler& scheduler,
                           QObject* parent)
    : platform::IdleInput(parent)
    , m_access(access)
    , m_scheduler(scheduler)
{}

MacIdleInput::~MacIdleInput() = default;

platform::IdleInput::Abilities MacIdleInput::abilities() const
{
    return {true, true, false, QString()};
}

InputActivity& MacIdleInput::activity() const
{
    // Building it already searches the registry, so that waits for the first query; the member is
    // mutable because const queries get here too.
    if (!m_activity)
        m_activity =
            std::make_unique<InputActivity>(m_access.apis().registry, m_access.apis().input);
    return *m_activity;
}

double MacIdleInput::secondsSinceInput(const platform::InputFilter& filter) const
{
    using platform::InputEventSource;
    InputActivity& input = activity();
    // The built-in-only choice takes effect just for keystrokes; the any-input path below ignores
    // it.
    if (filter.keystrokesOnly)
        return input.secondsSinceKeystroke(filter.builtInKeyboardOnly);
    double inputAge = m_access.apis().input.secondsSinceLastEventType(
        InputEventSource::kHidSystemState, InputEventSource::kAnyInput);
    if (input.hidSystem() != 0) {
        const std::optional<double> nanoseconds = platform::toDouble(
            m_access.apis().registry.createProperty(input.hidSystem(), kHidIdleTimeKey));
        // The smaller age wins: a counter at 12 seconds and an idle time of 3000000000 nanoseconds
        // give 3. An unusable reading leaves the counter's age as it is.
        if (nanoseconds && std::isfinite(*nanoseconds) && *nanoseconds >= 0)
            inputAge = std::min(inputAge, *nanoseconds / kNanosecondsPerSecond);
    }
    return inputAge;
}

void MacIdleInput::refreshDevices()
{
    activity().refreshKeyboards();
}

double MacIdleInput::systemIdleTimeout() const
{
    // Called for its effect: the registry lookups are done before this method reaches for the
    // brightness framework.
    activity();
    const double seconds = m_access.coreBrightness().idleDimTime();
    observeIdleDimTime();
    return seconds;
}

void MacIdleInput::observeIdleDimTime() const
{
    if (m_isObservingIdleDimTime)
        return;
    // Set before registering, so a call coming back in meanwhile cannot register a second time.
    m_isObservingIdleDimTime = true;
    // The framework calls this on a thread of its choosing. The guard is made here, on the
    // main thread; copies of it may be taken anywhere, and only the main thread looks
    // through it, so a notification that arrives after this object is gone does nothing.
    platform::Scheduler* scheduler = &m_scheduler;
    // The signal is emitted on a non-const object, but the query that leads here is const.
    auto* self = const_cast<MacIdleInput*>(this);
    m_access.coreBrightness().observeIdleDimTime(
        [scheduler, guard = QPointer<MacIdleInput>(self)](double value) {
            scheduler->post([guard, value] {
                if (guard)
                    emit guard->systemIdleTimeoutChanged(value);
            });
        });
}

QString MacIdleInput::describeSources() const
{
    return QStringLiteral("keyboard idle-dim time of the brightness framework");
}

} // namespace vespera
