/*
 * Plays the framework's client object on top of the shared state. Each message first passes
 * accept(), which deals with a closed library and with selectors the class lacks; it is then
 * recorded, and only after that does it act on the service or the settings. The effect is limited
 * to the one keyboard that isOurKeyboard() knows, so a message with another identifier is still
 * recorded but changes no brightness or setting.
 */
#include "SimKeyboardBrightnessClient.h"

#include "SimBrightnessService.h"
#include "SimFrameworkState.h"
#include "platform/Clock.h"

#include <array>

namespace vespera::sim {

namespace {

namespace names = platform::selectors;

// The selectors this class can answer; respondsToSelector() says no to anything outside this list,
// whatever the faults say.
constexpr std::array<std::string_view, 8> kSelectors = {names::kCopyKeyboardBacklightIDs,
                                                        names::kSetBrightnessFadeSpeed,
                                                        names::kSetBrightness,
                                                        names::kBrightnessForKeyboard,
                                                        names::kEnableAutoBrightness,
                                                        names::kSuspendIdleDimming,
                                                        names::kIdleDimTimeForKeyboard,
                                                        names::kRegisterNotificationForKeys};

} // namespace

// The state is held by reference and is used again in the destructor, so it must outlive the
// client. Sharing the flag keeps it readable even if the client outlasts the library's own object.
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

// Asking leaves no trace: neither the records nor the after-close count change. The faults are
// read on each call, so a change to them applies to existing clients too.
bool SimKeyboardBrightnessClient::respondsToSelector(std::string_view selector) const
{
    for (const std::string_view s : kSelectors)
        if (selector == s)
            return !m_state.faults().missingMessages.contains(
                QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size())));
    return false;
}

bool SimKeyboardBrightnessClient::accept(std::string_view selector)
{
    // A closed library is only counted, and the message still goes on. One that is also
    // unrecognised therefore shows up in both places.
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
    return keyboard == SimFrameworkState::kKeyboardID;
}

QVariant SimKeyboardBrightnessClient::copyKeyboardBacklightIDs()
{
    if (!accept(names::kCopyKeyboardBacklightIDs))
        return {};
    m_state.record(names::kCopyKeyboardBacklightIDs, {});
    const QVariant id = QVariant::fromValue(SimFrameworkState::kKeyboardID);
    // Absent yields an invalid variant while Empty yields a valid list with no elements, so
    // callers can be tested on both. FirstNotNumber puts a string ahead of the usable identifier,
    // and Several puts our keyboard first.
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
        return QVariantList{id, QVariant::fromValue(SimFrameworkState::kOtherKeyboardID)};
    }
    return {};
}

bool SimKeyboardBrightnessClient::setBrightnessFadeSpeed(float brightness, qint64 fadeSpeed,
                                                         bool commit, quint64 keyboard)
{
    if (!accept(names::kSetBrightnessFadeSpeed))
        return false;
    m_state.record(names::kSetBrightnessFadeSpeed, {brightness, fadeSpeed, commit, keyboard});
    // Another keyboard's backlight is not the one this machine shows.
    if (isOurKeyboard(keyboard))
        m_state.service().fadeTo(m_state.clock().uptime(), static_cast<double>(brightness),
                                 fadeSpeed);
    // The fault changes the answer only: the fade above has already started, so false does not
    // mean that the brightness stays put. The commit flag is recorded but has no influence on the
    // fade or the result.
    return isOurKeyboard(keyboard) && !m_state.faults().fadingSetReturnsFalse;
}

void SimKeyboardBrightnessClient::setBrightness(float brightness, quint64 keyboard)
{
    if (!accept(names::kSetBrightness))
        return;
    m_state.record(names::kSetBrightness, {brightness, keyboard});
    if (isOurKeyboard(keyboard))
        m_state.service().jumpTo(m_state.clock().uptime(), static_cast<double>(brightness));
}

float SimKeyboardBrightnessClient::brightnessForKeyboard(quint64 keyboard)
{
    if (!accept(names::kBrightnessForKeyboard))
        return 0;
    m_state.record(names::kBrightnessForKeyboard, {keyboard});
    // A zero here can mean an unknown keyboard or a refused message as well as a dark backlight;
    // the records tell these apart.
    if (!isOurKeyboard(keyboard))
        return 0;
    // Sampled at the current uptime, so a read during a fade asks for that moment's value rather
    // than the target.
    return static_cast<float>(m_state.service().brightnessAt(m_state.clock().uptime()));
}

void SimKeyboardBrightnessClient::enableAutoBrightness(bool enabled, quint64 keyboard)
{
    if (!accept(names::kEnableAutoBrightness))
        return;
    m_state.record(names::kEnableAutoBrightness, {enabled, keyboard});
    if (isOurKeyboard(keyboard))
        m_state.autoBrightnessEnabled = enabled;
}

void SimKeyboardBrightnessClient::suspendIdleDimming(bool suspended, quint64 keyboard)
{
    if (!accept(names::kSuspendIdleDimming))
        return;
    m_state.record(names::kSuspendIdleDimming, {suspended, keyboard});
    if (isOurKeyboard(keyboard))
        m_state.idleDimmingSuspended = suspended;
}

double SimKeyboardBrightnessClient::idleDimTimeForKeyboard(quint64 keyboard)
{
    if (!accept(names::kIdleDimTimeForKeyboard))
        return 0;
    m_state.record(names::kIdleDimTimeForKeyboard, {keyboard});
    return isOurKeyboard(keyboard) ? m_state.idleDimTime : 0;
}

void SimKeyboardBrightnessClient::registerNotificationForKeys(const QStringList& keys,
                                                              quint64 keyboard,
                                                              NotificationBlock block)
{
    if (!accept(names::kRegisterNotificationForKeys))
        return;
    m_state.record(names::kRegisterNotificationForKeys, {keys, keyboard});
    // Stored for any keyboard identifier, unlike the setters, which ignore foreign ones. The block
    // is left out of the recorded arguments.
    m_state.addRegistration(keys, keyboard, std::move(block));
}

} // namespace vespera::sim
