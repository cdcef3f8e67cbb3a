/*
 * Turns workspace notifications into the sleep and wake signals of PowerEvents, observing a
 * notification only while its signal has listeners. The table filled in the constructor ties each
 * signal to its notification and emitter. Qt's connect and disconnect hooks adjust the listener
 * counts, and updateObservation() then adds or removes the observer to match.
 */
#include "engine/mac/MacPowerEvents.h"

#include "platform/Display.h"

#include <QPointer>
#include <algorithm>

namespace vespera {

MacPowerEvents::MacPowerEvents(platform::NotificationCenter& workspaceCenter,
                               platform::Display& display, QObject* parent)
    : platform::PowerEvents(parent)
    , m_center(workspaceCenter)
    , m_display(display)
{
    namespace n = platform::notifications;
    using P = platform::PowerEvents;
    // Filling the table registers nothing; a source is first observed when its signal gets a
    // listener.
    m_sources = {{
        {QMetaMethod::fromSignal(&P::displayDidSleep), n::kScreensDidSleep,
         &MacPowerEvents::emitDisplayDidSleep},
        {QMetaMethod::fromSignal(&P::systemWillSleep), n::kWillSleep,
         &MacPowerEvents::emitSystemWillSleep},
        {QMetaMethod::fromSignal(&P::systemDidWake), n::kDidWake,
         &MacPowerEvents::emitSystemDidWake},
        {QMetaMethod::fromSignal(&P::displayDidWake), n::kScreensDidWake,
         &MacPowerEvents::emitDisplayDidWake},
    }};
}

MacPowerEvents::~MacPowerEvents()
{
    for (Source& source : m_sources) {
        if (source.token != 0)
            m_center.removeObserver(source.token);
        source.token = 0;
    }
}

bool MacPowerEvents::isDisplayAsleep() const
{
    return m_display.isMainDisplayAsleep();
}

QString MacPowerEvents::describeSources() const
{
    return QStringLiteral("workspace sleep and wake notifications");
}

// Both run with the connection lock held, so they only count, never ask Qt.
void MacPowerEvents::connectNotify(const QMetaMethod& signal)
{
    for (Source& source : m_sources) {
        // Signals outside the table match no entry and are ignored.
        if (source.signal == signal) {
            ++source.listeners;
            updateObservation(source);
        }
    }
}

void MacPowerEvents::disconnectNotify(const QMetaMethod& signal)
{
    // An invalid method means every connection went at once.
    for (Source& source : m_sources) {
        if (!signal.isValid() || source.signal == signal) {
            // One of two listeners leaving gives 1 and the observer stays; the floor at 0 keeps an
            // extra disconnect from upsetting later counts.
            source.listeners = signal.isValid() ? std::max(source.listeners - 1, 0) : 0;
            updateObservation(source);
        }
    }
}

void MacPowerEvents::updateObservation(Source& source)
{
    const bool wanted = source.listeners > 0;
    // The token doubles as the record of being registered, so a second listener adds no second
    // observer and the signal is not emitted twice.
    if (wanted && source.token == 0) {
        // The emitter is copied into the callback, and the guard turns a late notification into
        // nothing once this object is gone.
        source.token =
            m_center.addObserver(source.notification, [guard = QPointer<MacPowerEvents>(this),
                                                       emitter = source.emitter] {
                if (guard)
                    (guard.data()->*emitter)();
            });
    } else if (!wanted && source.token != 0) {
        m_center.removeObserver(source.token);
        // Back to 0, so the next listener registers again and the destructor does not remove the
        // observer twice.
        source.token = 0;
    }
}

} // namespace vespera
