#include "SimKeyboardBrightnessClient.h"

#include "SimBrightnessService.h"
#include "SimFrameworkState.h"
#include "platform/Clock.h"

#include <array>

namespace vespera::sim {

namespace {

constexpr const char* copyIDs = "copyKeyboardBacklightIDs";
constexpr const char* setFading = "setBrightness:fadeSpeed:commit:forKeyboard:";
constexpr const char* setPlain = "setBrightness:forKeyboard:";
constexpr const char* getBrightness = "brightnessForKeyboard:";
constexpr const char* enableAuto = "enableAutoBrightness:forKeyboard:";
constexpr const char* suspendDimming = "suspendIdleDimming:forKeyboard:";
constexpr const char* getIdleDimTime = "idleDimTimeForKeyboard:";
constexpr const char* registerKeys = "registerNotificationForKeys:keyboardID:block:";

constexpr std::array<const char*, 8> selectors = {copyIDs,        setFading,   setPlain,
                                                  getBrightness,  enableAuto,  suspendDimming,
                                                  getIdleDimTime, registerKeys};

} // namespace

SimKeyboardBrightnessClient::SimKeyboardBrightnessClient(SimFrameworkState& state,
                                                         std::shared_ptr<const bool> libraryOpen)
    : m_state(state)
    , m_libraryOpen(std::move(libraryOpen)) {
    m_state.clientMade();
}

SimKeyboardBrightnessClient::~SimKeyboardBrightnessClient() {
    m_state.clientReleased();
}

bool SimKeyboardBrightnessClient::respondsToSelector(std::string_view selector) const {
    for (const char* s : selectors)
        if (selector == s)
            return !m_state.faults().missingMessages.contains(QString::fromLatin1(s));
    return false;
}

bool SimKeyboardBrightnessClient::accept(const char* selector) {
    if (!*m_libraryOpen)
        m_state.noteMessageAfterClose();
    if (!respondsToSelector(selector)) {
        m_state.recordUnrecognised(selector);
        return false;
    }
    return true;
}

bool SimKeyboardBrightnessClient::isOurKeyboard(quint64 keyboard) const {
    return keyboard == SimFrameworkState::keyboardID;
}

QVariant SimKeyboardBrightnessClient::copyKeyboardBacklightIDs() {
    if (!accept(copyIDs))
        return {};
    m_state.record(copyIDs, {});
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
                                                         bool commit, quint64 keyboard) {
    if (!accept(setFading))
        return false;
    m_state.record(setFading, {brightness, fadeSpeed, commit, keyboard});
    // Another keyboard's backlight is not the one this machine shows.
    if (isOurKeyboard(keyboard))
        m_state.service().fadeTo(m_state.clock().uptime(), static_cast<double>(brightness),
                                 fadeSpeed);
    return isOurKeyboard(keyboard) && !m_state.faults().fadingSetReturnsFalse;
}

void SimKeyboardBrightnessClient::setBrightness(float brightness, quint64 keyboard) {
    if (!accept(setPlain))
        return;
    m_state.record(setPlain, {brightness, keyboard});
    if (isOurKeyboard(keyboard))
        m_state.service().jumpTo(m_state.clock().uptime(), static_cast<double>(brightness));
}

float SimKeyboardBrightnessClient::brightnessForKeyboard(quint64 keyboard) {
    if (!accept(getBrightness))
        return 0;
    m_state.record(getBrightness, {keyboard});
    if (!isOurKeyboard(keyboard))
        return 0;
    return static_cast<float>(m_state.service().brightnessAt(m_state.clock().uptime()));
}

void SimKeyboardBrightnessClient::enableAutoBrightness(bool enabled, quint64 keyboard) {
    if (!accept(enableAuto))
        return;
    m_state.record(enableAuto, {enabled, keyboard});
    if (isOurKeyboard(keyboard))
        m_state.autoBrightnessEnabled = enabled;
}

void SimKeyboardBrightnessClient::suspendIdleDimming(bool suspended, quint64 keyboard) {
    if (!accept(suspendDimming))
        return;
    m_state.record(suspendDimming, {suspended, keyboard});
    if (isOurKeyboard(keyboard))
        m_state.idleDimmingSuspended = suspended;
}

double SimKeyboardBrightnessClient::idleDimTimeForKeyboard(quint64 keyboard) {
    if (!accept(getIdleDimTime))
        return 0;
    m_state.record(getIdleDimTime, {keyboard});
    return isOurKeyboard(keyboard) ? m_state.idleDimTime : 0;
}

void SimKeyboardBrightnessClient::registerNotificationForKeys(const QStringList& keys,
                                                              quint64 keyboard,
                                                              NotificationBlock block) {
    if (!accept(registerKeys))
        return;
    m_state.record(registerKeys, {keys, keyboard});
    m_state.addRegistration(keys, keyboard, std::move(block));
}

} // namespace vespera::sim
