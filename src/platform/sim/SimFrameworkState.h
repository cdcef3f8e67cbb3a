#pragma once

#include "SimTypes.h"
#include "platform/BrightnessFramework.h"

#include <functional>
#include <mutex>
#include <vector>

namespace vespera::platform {
class Clock;
}

namespace vespera::sim {

class SimBrightnessService;

// What the simulated brightness framework keeps between calls: the service's settings,
// the notification registrations, and the records of every call the program made.
// Shared by the loader, the frameworks it opens and the clients they make.
class SimFrameworkState {
public:
    static constexpr const char* kPath =
        "/System/Library/PrivateFrameworks/CoreBrightness.framework/CoreBrightness";
    static constexpr const char* kClassName = "KeyboardBrightnessClient";
    static constexpr const char* kIdleDimTimeKey = "KeyboardBacklightIdleDimTime";
    static constexpr quint64 kKeyboardID = 0x100000485ULL; // wider than 32 bits on purpose
    static constexpr quint64 kOtherKeyboardID = 0x2000003a1ULL;

    SimFrameworkState(const platform::Clock& clock, SimBrightnessService& service,
                      const Faults& faults);

    const platform::Clock& clock() const { return m_clock; }
    SimBrightnessService& service() { return m_service; }
    const Faults& faults() const { return m_faults; }

    // --- records ---
    void record(std::string_view selector, QVariantList arguments);
    void recordUnrecognised(std::string_view selector);
    const std::vector<SentMessage>& messages() const { return m_messages; }
    // On by default, for tests that read the calls back; a long-running program turns it
    // off, and its observers still hear of every call.
    void setKeepsMessages(bool keeps);
    const std::vector<SentMessage>& unrecognised() const { return m_unrecognised; }
    void clearMessages();
    // Called right after each message is recorded, on the sender's thread.
    using MessageObserver = std::function<void(const SentMessage&)>;
    int addMessageObserver(MessageObserver observer);
    void removeMessageObserver(int id);

    void frameworkOpened() { ++m_openCount, ++m_openFrameworks; }
    void frameworkClosed() { --m_openFrameworks; }
    int openCount() const { return m_openCount; }
    int openFrameworks() const { return m_openFrameworks; }
    void clientMade() { ++m_liveClients; }
    void clientReleased() { --m_liveClients; }
    int liveClients() const { return m_liveClients; }
    // Messages that reached a client after its library had been closed.
    int messagesAfterClose() const { return m_messagesAfterClose; }
    void noteMessageAfterClose() { ++m_messagesAfterClose; }
    QStringList openedPaths() const { return m_openedPaths; }
    void noteOpenAttempt(const QString& p) { m_openedPaths.append(p); }

    // --- settings of the service ---
    bool idleDimmingSuspended = false;
    bool autoBrightnessEnabled = true;
    double idleDimTime = 0;

    // --- notifications ---
    void addRegistration(const QStringList& keys, quint64 keyboard,
                         platform::KeyboardBrightnessClient::NotificationBlock block);
    int registrationCount() const;
    // Calls, from a second thread joined before returning, every block registered for
    // `key` (or every block at all when `key` is empty) with (name, value).
    void notify(const QString& key, const QVariant& name, const QVariant& value);

private:
    struct Registration {
        QStringList keys;
        quint64 keyboard;
        platform::KeyboardBrightnessClient::NotificationBlock block;
    };

    const platform::Clock& m_clock;
    SimBrightnessService& m_service;
    const Faults& m_faults;
    std::vector<SentMessage> m_messages;
    bool m_keepsMessages = true;
    std::vector<SentMessage> m_unrecognised;
    std::vector<std::pair<int, MessageObserver>> m_messageObservers;
    int m_nextObserverId = 1;
    int m_openCount = 0;
    int m_openFrameworks = 0;
    int m_liveClients = 0;
    int m_messagesAfterClose = 0;
    QStringList m_openedPaths;
    mutable std::mutex m_registrationMutex;
    std::vector<Registration> m_registrations;
};

} // namespace vespera::sim
