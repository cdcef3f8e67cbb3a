#pragma once

#include "SimTypes.h"
#include "VirtualScheduler.h"
#include "platform/AppServices.h"
#include "platform/InMemoryUserDefaults.h"
#include "platform/MacApis.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <memory>
#include <vector>

namespace vespera::sim {

class SimApplicationWindows;
class SimBundleInfo;
class SimClipboard;
class SimLoginItem;
class SimMailComposer;
class SimSavePanel;
class SimUpdateFramework;
class SimUrlOpener;

// The whole simulated Mac on a virtual clock: every platform interface, the simulated
// person and machine, and records of what the program did to it.
class SimulatedMac {
public:
    SimulatedMac();
    // A simulated Mac whose user defaults are `persistent` (the running program keeps its
    // settings across launches); defaults() then stays unused.
    explicit SimulatedMac(platform::UserDefaults& persistent);
    ~SimulatedMac();
    SimulatedMac(const SimulatedMac&) = delete;
    SimulatedMac& operator=(const SimulatedMac&) = delete;

    // The Mac's own interfaces; the machine-neutral services are built over them.
    platform::MacApis macApis();
    // The application-level services: login item, updater, windows, bundle, clipboard, ...
    platform::AppServices appServices();
    SimLoginItem& loginItem();
    SimUpdateFramework& updateFramework();
    SimApplicationWindows& windows();
    SimBundleInfo& bundle();
    SimClipboard& clipboard();
    SimSavePanel& savePanel();
    SimMailComposer& mail();
    SimUrlOpener& urlOpener();
    // The defaults the platform hands out (defaults() unless persistent ones were given).
    platform::UserDefaults& userDefaults();
    VirtualScheduler& scheduler();
    platform::InMemoryUserDefaults& defaults();
    Faults& faults();

    double now() const;
    void advance(double seconds);

    // --- the keyboard brightness service and the backlight driver ---
    void setFadeModel(FadeModel model);
    FadeModel fadeModel() const;
    FadeParameters& fadeParameters();
    float brightness() const; // the service's brightness right now
    bool isFading() const;
    int highPeriod() const; // what a registry read returns right now
    static constexpr double kDriverRefreshInterval = 0.008;
    static constexpr int kTotalPeriod = 960;
    quint64 keyboardID() const;
    bool isIdleDimmingSuspended() const;
    bool isAutoBrightnessEnabled() const;
    const std::vector<SentMessage>& messages() const;
    // Only the brightness-setting messages ("setBrightness:fadeSpeed:commit:forKeyboard:"
    // and "setBrightness:forKeyboard:").
    std::vector<SentMessage> brightnessCommands() const;
    // Messages sent although the client does not respond to them (Faults::missingMessages);
    // each answered zero.
    const std::vector<SentMessage>& unrecognisedMessages() const;
    void clearMessages();
    // Whether messages() keeps every message sent (the default, for tests); the program
    // turns it off, or the record would grow for as long as it runs.
    void setKeepsMessages(bool keeps);
    // Hears of every message sent to the brightness client, right after it is recorded and
    // on the sender's thread (the main thread). Answers an id for removeMessageObserver().
    int addMessageObserver(std::function<void(const SentMessage&)> observer);
    void removeMessageObserver(int id);
    // The system changes the brightness itself (the person used the brightness keys): a
    // jump, not a message of the program.
    void setSystemBrightness(float brightness);
    // Where the running (or last) fade goes.
    float fadeTarget() const;
    void setJitterSeed(quint64 seed);
    // Further properties of the driver entry (for example brightness-like keys).
    void setExtraDriverProperties(const QVariantMap& properties);
    // The system's keyboard idle-dim time; a change fires the service's notification from
    // another thread (joined before returning, so its post is queued when this returns).
    // Every call counts as a change, even to the same value.
    void setIdleDimTime(double seconds);
    double idleDimTime() const;
    // Calls every registered notification block, whatever keys it asked for, from another
    // thread (joined before returning) with exactly these arguments; for odd notifications.
    void sendServiceNotification(const QVariant& name, const QVariant& value);
    int notificationRegistrations() const;

    // --- the simulated person and machine ---
    void pressKey(KeyboardKind keyboard = KeyboardKind::BuiltIn);
    void pressModifier(KeyboardKind keyboard = KeyboardKind::BuiltIn);
    void movePointer();
    void attachExternalKeyboard();
    void removeExternalKeyboard();
    bool hasExternalKeyboard() const;
    void sleepDisplay();                    // posts screens-did-sleep
    void wakeDisplay();                     // posts screens-did-wake
    void sleepSystem();                     // display sleep, then will-sleep
    void wakeSystem(bool darkWake = false); // did-wake, then (unless dark) display wake
    bool isDisplayAsleep() const;
    bool isSystemAsleep() const;
    // The sleep and wake calls above post only on a real change of state, synchronously in
    // the caller (the main thread). Raw posts, without any change of state: repeated or
    // out-of-order notifications.
    void postWorkspaceNotification(const QString& name);
    void postDefaultNotification(const QString& name);
    QStringList postedWorkspaceNotifications() const;
    int workspaceObserverCount() const;
    int defaultObserverCount() const;

    // --- records ---
    // Registry handles currently retained by the program (entries, iterators, connections).
    int outstandingHandles() const;
    int openConnections() const;
    bool isFrameworkOpen() const;
    int frameworkOpenCount() const;
    // Every registry handle given out, with when it was retained and released.
    const std::vector<HandleRecord>& handleRecords() const;
    // Releases or closes of handles that were not live (double releases, wrong kinds, 0).
    int invalidReleases() const;
    // Successful whole-table property reads.
    quint64 propertyTableReads() const;
    // Client instances not yet destroyed.
    int liveClients() const;
    // Messages a client got after the library that made it was closed.
    int messagesAfterFrameworkClosed() const;
    // Paths the program asked the loader to open, and the last mode it used.
    QStringList openedLibraryPaths() const;
    int lastOpenMode() const;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace vespera::sim
