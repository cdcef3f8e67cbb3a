#include "SimKeyboardBrightnessClient.h"

#include "SimBrightnessService.h"
#include "SimFrameworkState.h"
#include "platform/Clock.h"

#include <array>

namespace vespera::sim {

namespace {

namespace names = platform::selectors;

constexpr std::array<std::string_view, 8> selectors = {
    names::copyKeyboardBacklightIDs, names::setBrightnessFadeSpeed,     names::setBrightness,
    names::brightnessForKeyboard,    names::enableAutoBrightness,       names::suspendIdleDimming,
    names::idleDimTimeForKeyboard,   names::registerNotificationForKeys};

} // namespace

SimKeyboardBrightnessClient::SimKeyboardBrightnessClient(SimFrameworkState& state,
                                                         std::shared_ptr<const bool> libraryOpen)
    : m_state(state)
    , m_libraryOpen(std::move(libraryOpen))
{
    m_state.clientMade();
}

SimKeyboardBrightnessClient::~SimKeyboardBrightnessClient()
{
    m_state.clientReleased();
}

bool SimKeyboardBrightnessClient::respondsToSelector(std::string_view selector) const
{
    for (const std::string_view s : selectors)
        if (selector == s)
            return !m_state.faults().missingMessages.contains(
                QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())));
    return false;
}

bool SimKeyboardBrightnessClient::accept(std::string_view selector)
{
    if (!*m_libraryOpen)
        m_state.noteMessageAfterClose();
    if (!respondsToSelector(selector)) {
        m_state.recordUnrecognised(selector);
        return false;
    }
    return true;
}

bool SimKeyboardBrightnessClient::isOurKeyboard(quint64 keyboard) const
{
    return keyboard == SimFrameworkState::keyboardID;
}

QVariant SimKeyboardBrightnessClient::copyKeyboardBacklightIDs()
{
    if (!accept(names::copyKeyboardBacklightIDs))
        return {};
    m_state.record(names::copyKeyboardBacklightIDs, {});
    const QVariant id = QVariant::fromValue(SimFrameworkState::keyboardID);
    switch (m_state.faults().identifiers) {
    case Faults::Identifiers::Normal:
        return QVariantList{id};
    case Faults::Identifiers::Absent:
        return {};
    case Faults::Identifiers::Empty:
        return QVariantList{};
    case Faults::Identifiers::FirstNotNumber:
        return QVariantList{QStringLiteral("kbd-backlight"), id};
    case Faults::Identifiers::Several:
        return QVariantList{id, QVariant::fromValue(SimFrameworkState::otherKeyboardID)};
    }
    return {};
}

bool SimKeyboardBrightnessClient::setBrightnessFadeSpeed(float brightness, qint64 fadeSpeed,
                                                         bool commit, quint64 keyboard)
{
    if (!accept(names::setBrightnessFadeSpeed))
        return false;
    m_state.record(names::setBrightnessFadeSpeed, {brightness, fadeSpeed, commit, keyboard});
    // Another keyboard's backlight is not the one this machine shows.
    if (isOurKeyboard(keyboard))
        m_state.service().fadeTo(m_state.clock().uptime(), static_cast<double>(brightness),
                                 fadeSpeed);
    return isOurKeyboard(keyboard) && !m_state.faults().fadingSetReturnsFalse;
}

void SimKeyboardBrightnessClient::setBrightness(float brightness, quint64 keyboard)
{
    if (!accept(names::setBrightness))
        return;
    m_state.record(names::setBrightness, {brightness, keyboard});
    if (isOurKeyboard(keyboard))
        m_state.service().jumpTo(m_state.clock().uptime(), static_cast<double>(brightness));
}

float SimKeyboardBrightnessClient::brightnessForKeyboard(quint64 keyboard)
{
    if (!accept(names::brightnessForKeyboard))
        return 0;
    m_state.record(names::brightnessForKeyboard, {keyboard});
    if (!isOurKeyboard(keyboard))
        return 0;
    return static_cast<float>(m_state.service().brightnessAt(m_state.clock().uptime()));
}

void SimKeyboardBrightnessClient::enableAutoBrightness(bool enabled, quint64 keyboard)
{
    if (!accept(names::enableAutoBrightness))
        return;
    m_state.record(names::enableAutoBrightness, {enabled, keyboard});
    if (isOurKeyboard(keyboard))
        m_state.autoBrightnessEnabled = enabled;
}

void SimKeyboardBrightnessClient::suspendIdleDimming(bool suspended, quint64 keyboard)
{
    if (!accept(names::suspendIdleDimming))
        return;
    m_state.record(names::suspendIdleDimming, {suspended, keyboard});
    if (isOurKeyboard(keyboard))
        m_state.idleDimmingSuspended = suspended;
}

double SimKeyboardBrightnessClient::idleDimTimeForKeyboard(quint64 keyboard)
{
    if (!accept(names::idleDimTimeForKeyboard))
        return 0;
    m_state.record(names::idleDimTimeForKeyboard, {keyboard});
    return isOurKeyboard(keyboard) ? m_state.idleDimTime : 0;
}

void SimKeyboardBrightnessClient::registerNotificationForKeys(const QStringList& keys,
                                                              quint64 keyboard,
                                                              NotificationBlock block)
{
    if (!accept(names::registerNotificationForKeys))
        return;
    m_state.record(names::registerNotificationForKeys, {keys, keyboard});
    m_state.addRegistration(keys, keyboard, std::move(block));
}

} // namespace vespera::sim
