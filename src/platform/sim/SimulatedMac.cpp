#include "SimulatedMac.h"

#include "SimApplicationWindows.h"
#include "SimBacklightDriver.h"
#include "SimBrightnessService.h"
#include "SimBundleInfo.h"
#include "SimClipboard.h"
#include "SimDisplay.h"
#include "SimDynamicLoader.h"
#include "SimFrameworkState.h"
#include "SimInput.h"
#include "SimLoginItem.h"
#include "SimMailComposer.h"
#include "SimNotificationCenter.h"
#include "SimRegistry.h"
#include "SimSavePanel.h"
#include "SimUpdateFramework.h"
#include "SimUrlOpener.h"

#include <QDebug>
#include <algorithm>
#include <cmath>

namespace vespera::sim {

namespace {

const QString kDriverName = QStringLiteral("kbd-backlight");
// The name the entry carries when it can only be found by its class.
const QString kDriverOtherName = QStringLiteral("kbd-backlight-pwm");
const QString kDriverClass = QStringLiteral("AppleARMBacklight");
const QString kHidSystemName = QStringLiteral("IOHIDSystem");
const QString kKeyboardClass = QStringLiteral("AppleHIDKeyboardEventDriverV2");

// Rounds to the nearest nanosecond instead of cutting off, so a product that lands just under a
// whole number is not one too small; 1.5 s gives 1500000000.
qint64 nanoseconds(double seconds)
{
    return static_cast<qint64>(std::llround(seconds * 1e9));
}

// SimulatedMac states these two constants itself; the build stops if they drift from the driver's
// own values.
static_assert(SimulatedMac::kDriverRefreshInterval == SimBacklightDriver::kRefreshInterval);
static_assert(SimulatedMac::kTotalPeriod == SimBacklightDriver::kTotalPeriod);

} // namespace

// Owns every simulated part. Members are built in the order declared and destroyed in reverse, and
// several take references to earlier ones: the driver needs the service and the faults, the loader
// needs the framework. Keep each part below the ones it is given.
struct SimulatedMac::Impl {
    VirtualScheduler scheduler;
    platform::InMemoryUserDefaults defaults;
    // Bound to the caller's persistent store or to the in-memory one above. It must stay above
    // updateFramework, whose initialiser uses it.
    platform::UserDefaults& activeDefaults;
    Faults faults;
    SimBrightnessService service;
    SimBacklightDriver driver{service, faults, SimFrameworkState::kKeyboardID};
    SimFrameworkState framework{scheduler, service, faults};
    SimDynamicLoader loader{framework};
    SimRegistry registry{scheduler};
    SimInput input{scheduler};
    SimDisplay display;
    SimNotificationCenter workspaceCenter;
    SimNotificationCenter defaultCenter;
    SimLoginItem loginItem;
    SimApplicationWindows windows;
    SimUpdateFramework updateFramework{activeDefaults, windows};
    SimBundleInfo bundle;
    SimClipboard clipboard;
    SimSavePanel savePanel;
    SimMailComposer mail;
    SimUrlOpener urlOpener;
    bool systemAsleep = false;
    // -1 means that no external keyboard is attached; hasExternalKeyboard() tests for this.
    SimRegistry::EntryId externalKeyboard = -1;

    explicit Impl(platform::UserDefaults* persistent);
    SimRegistry::EntrySpec keyboardEntry(KeyboardKind kind);
};

SimulatedMac::Impl::Impl(platform::UserDefaults* persistent)
    : activeDefaults(persistent ? *persistent : defaults)
{
    // Activating the program posts its did-become-active notification, as AppKit does.
    windows.setActivationHandler(
        [this] { defaultCenter.post(platform::notifications::kApplicationDidBecomeActive); });
    // Shared by both driver entries. The faults and the uptime are read on each call, so a fault
    // switched on between two reads affects the second. An empty result stands for a failed read.
    auto driverProperties = [this]() -> std::optional<QVariantMap> {
        if (faults.propertiesReadFails)
            return std::nullopt;
        return driver.properties(scheduler.uptime());
    };
    // The two driver entries have the same class and properties but opposite conditions, so at
    // most one is present at a time. With driverOnlyByClass set, a search for the usual name finds
    // nothing while one for the class finds the second entry; noDriverEntry hides both.
    registry.addEntry({kDriverName, kDriverClass,
                       [this] { return !faults.noDriverEntry && !faults.driverOnlyByClass; },
                       driverProperties});
    registry.addEntry({kDriverOtherName, kDriverClass,
                       [this] { return !faults.noDriverEntry && faults.driverOnlyByClass; },
                       driverProperties});
    registry.addEntry({kHidSystemName, kHidSystemName, [this] { return !faults.noHidSystem; },
                       [this]() -> std::optional<QVariantMap> {
                           // Two idle seconds read as the integer 2000000000, or as a string with
                           // the same digits when hidIdleTimeNotNumber is set.
                           const qint64 idle = nanoseconds(input.hidIdleSeconds());
                           QVariantMap table;
                           table.insert(QStringLiteral("HIDIdleTime"),
                                        faults.hidIdleTimeNotNumber
                                            ? QVariant(QString::number(idle))
                                            : QVariant(idle));
                           return table;
                       }});
    registry.addEntry(keyboardEntry(KeyboardKind::BuiltIn));
    // Only a search by class for the keyboard class can be made to fail; searches by name or for
    // other classes are not affected.
    registry.setQueryFailure([this](const platform::ServiceMatching& m) {
        return faults.keyboardQueryFails && m.by == platform::ServiceMatching::By::Class &&
               m.value == kKeyboardClass;
    });
    registry.setConnectionRefusal([this] { return faults.connectionRefused; });
}

// Describes either keyboard. The closures capture this Impl by pointer, which holds because the
// registry that keeps them is itself a member of Impl and Impl stays in place behind a unique_ptr.
SimRegistry::EntrySpec SimulatedMac::Impl::keyboardEntry(KeyboardKind kind)
{
    const bool builtIn = kind == KeyboardKind::BuiltIn;
    auto properties = [this, kind, builtIn]() -> std::optional<QVariantMap> {
        QVariantMap table;
        // The two missing-key faults concern the built-in keyboard alone: an external one still
        // reports Built-In as false and has its DebugState.
        if (!builtIn || !faults.keyboardWithoutBuiltIn)
            table.insert(QStringLiteral("Built-In"), builtIn);
        if (!builtIn || !faults.keyboardWithoutDebugState) {
            const qint64 report = nanoseconds(input.secondsSinceReport(kind));
            QVariantMap debugState;
            // Unlike the missing-key faults, this one turns the report time into a string for both
            // kinds of keyboard.
            debugState.insert(QStringLiteral("LastReportTime"),
                              faults.lastReportTimeNotNumber ? QVariant(QString::number(report))
                                                             : QVariant(report));
            table.insert(QStringLiteral("DebugState"), debugState);
        }
        return table;
    };
    return {kKeyboardClass, kKeyboardClass, [this] { return !faults.noKeyboards; },
            std::move(properties)};
}

SimulatedMac::SimulatedMac()
    : d(std::make_unique<Impl>(nullptr))
{}

// Only a reference to the store is kept, so it must outlive this object.
SimulatedMac::SimulatedMac(platform::UserDefaults& persistent)
    : d(std::make_unique<Impl>(&persistent))
{}

// Defaulted here because the unique_ptr needs the complete Impl type to delete it.
SimulatedMac::~SimulatedMac() = default;

platform::MacApis SimulatedMac::macApis()
{
    return {d->loader, d->registry, d->display, d->input, d->workspaceCenter};
}

platform::AppServices SimulatedMac::appServices()
{
    // Filled by position, so the order must follow the fields of AppServices. The bundle appears
    // twice because it serves as two of the services.
    return {d->loginItem, d->updateFramework, d->windows, d->bundle,    d->bundle,
            d->clipboard, d->savePanel,       d->mail,    d->urlOpener, d->defaultCenter};
}

SimLoginItem& SimulatedMac::loginItem()
{
    return d->loginItem;
}
SimUpdateFramework& SimulatedMac::updateFramework()
{
    return d->updateFramework;
}
SimApplicationWindows& SimulatedMac::windows()
{
    return d->windows;
}
SimBundleInfo& SimulatedMac::bundle()
{
    return d->bundle;
}
SimClipboard& SimulatedMac::clipboard()
{
    return d->clipboard;
}
SimSavePanel& SimulatedMac::savePanel()
{
    return d->savePanel;
}
SimMailComposer& SimulatedMac::mail()
{
    return d->mail;
}
SimUrlOpener& SimulatedMac::urlOpener()
{
    return d->urlOpener;
}
platform::UserDefaults& SimulatedMac::userDefaults()
{
    return d->activeDefaults;
}

VirtualScheduler& SimulatedMac::scheduler()
{
    return d->scheduler;
}

// Gives the machine's own in-memory store even when a persistent one was passed in; userDefaults()
// gives the store in use.
platform::InMemoryUserDefaults& SimulatedMac::defaults()
{
    return d->defaults;
}

// The registry closures read this same object, so a change made here shows at the next query that
// depends on it.
Faults& SimulatedMac::faults()
{
    return d->faults;
}

double SimulatedMac::now() const
{
    return d->scheduler.uptime();
}

void SimulatedMac::advance(double seconds)
{
    d->scheduler.advance(seconds);
}

// --- the brightness service and the driver ---

void SimulatedMac::setFadeModel(FadeModel model)
{
    // The jitter lies in the driver's reading and not in the fade itself, so both parts are set.
    // Choosing another model switches the jitter off again.
    d->service.setModel(model);
    d->driver.setJitter(model == FadeModel::JitteryLogarithmic);
}

FadeModel SimulatedMac::fadeModel() const
{
    return d->service.model();
}

// A reference into the service, so a test changes the fade numbers in place.
FadeParameters& SimulatedMac::fadeParameters()
{
    return d->service.parameters();
}

float SimulatedMac::brightness() const
{
    return static_cast<float>(d->service.brightnessAt(now()));
}

bool SimulatedMac::isFading() const
{
    return d->service.isFadingAt(now());
}

int SimulatedMac::highPeriod() const
{
    return d->driver.highPeriod(now());
}

quint64 SimulatedMac::keyboardID() const
{
    return SimFrameworkState::kKeyboardID;
}

bool SimulatedMac::isIdleDimmingSuspended() const
{
    return d->framework.idleDimmingSuspended;
}

bool SimulatedMac::isAutoBrightnessEnabled() const
{
    return d->framework.autoBrightnessEnabled;
}

const std::vector<SentMessage>& SimulatedMac::messages() const
{
    return d->framework.messages();
}

// Keeps just the two brightness-setting messages, in the order recorded. The result is a copy and
// survives clearMessages(), whereas messages() returns a reference to the live record.
std::vector<SentMessage> SimulatedMac::brightnessCommands() const
{
    std::vector<SentMessage> out;
    for (const auto& m : d->framework.messages())
        if (m.selector == QLatin1String("setBrightness:fadeSpeed:commit:forKeyboard:") ||
            m.selector == QLatin1String("setBrightness:forKeyboard:"))
            out.push_back(m);
    return out;
}

const std::vector<SentMessage>& SimulatedMac::unrecognisedMessages() const
{
    return d->framework.unrecognised();
}

void SimulatedMac::clearMessages()
{
    d->framework.clearMessages();
}

void SimulatedMac::setKeepsMessages(bool keeps)
{
    d->framework.setKeepsMessages(keeps);
}

int SimulatedMac::addMessageObserver(std::function<void(const SentMessage&)> observer)
{
    return d->framework.addMessageObserver(std::move(observer));
}

void SimulatedMac::removeMessageObserver(int id)
{
    d->framework.removeMessageObserver(id);
}

void SimulatedMac::setSystemBrightness(float brightness)
{
    // Goes straight to the service at the current uptime instead of sending a client message
    // through the framework.
    d->service.jumpTo(now(), static_cast<double>(brightness));
}

float SimulatedMac::fadeTarget() const
{
    return static_cast<float>(d->service.fadeTarget());
}

void SimulatedMac::setJitterSeed(quint64 seed)
{
    d->driver.setJitterSeed(seed);
}

void SimulatedMac::setExtraDriverProperties(const QVariantMap& properties)
{
    d->driver.setExtraProperties(properties);
}

void SimulatedMac::setIdleDimTime(double seconds)
{
    // Every call counts as a change, even to the same value: the framework promises no
    // filtering, and the program must cope with repeats.
    d->framework.idleDimTime = seconds;
    // The new time is already stored at this point, so whoever reads it in response to the
    // notification finds the new value.
    const QString key = QString::fromLatin1(SimFrameworkState::kIdleDimTimeKey);
    d->framework.notify(key, key, seconds);
}

double SimulatedMac::idleDimTime() const
{
    return d->framework.idleDimTime;
}

void SimulatedMac::sendServiceNotification(const QVariant& name, const QVariant& value)
{
    d->framework.notify(QString(), name, value);
}

int SimulatedMac::notificationRegistrations() const
{
    return d->framework.registrationCount();
}

// --- the person and the machine ---

void SimulatedMac::pressKey(KeyboardKind keyboard)
{
    // Only the external keyboard is checked. A refused press leaves the input untouched, so it
    // does not count as activity.
    if (keyboard == KeyboardKind::External && !hasExternalKeyboard()) {
        qWarning("SimulatedMac: key press on an external keyboard that is not attached");
        return;
    }
    d->input.pressKey(keyboard);
}

void SimulatedMac::pressModifier(KeyboardKind keyboard)
{
    if (keyboard == KeyboardKind::External && !hasExternalKeyboard()) {
        qWarning("SimulatedMac: modifier press on an external keyboard that is not attached");
        return;
    }
    d->input.pressModifier(keyboard);
}

void SimulatedMac::movePointer()
{
    d->input.movePointer();
}

void SimulatedMac::attachExternalKeyboard()
{
    if (hasExternalKeyboard())
        return;
    // The input learns of the keyboard before its entry appears, because the entry's DebugState is
    // computed from the input's last report time.
    d->input.keyboardAttached(KeyboardKind::External);
    // Attaching again after a removal adds a new entry with a new id; the terminated one is not
    // revived.
    d->externalKeyboard = d->registry.addEntry(d->keyboardEntry(KeyboardKind::External));
}

void SimulatedMac::removeExternalKeyboard()
{
    if (!hasExternalKeyboard())
        return;
    // The id is needed to end the entry, so it is reset only afterwards.
    d->registry.terminate(d->externalKeyboard);
    d->externalKeyboard = -1;
}

bool SimulatedMac::hasExternalKeyboard() const
{
    return d->externalKeyboard >= 0;
}

void SimulatedMac::sleepDisplay()
{
    if (d->display.isMainDisplayAsleep())
        return;
    // The state changes before the post, so an observer that asks about the display gets the new
    // answer. The guard above keeps a repeated call from posting twice.
    d->display.setAsleep(true);
    d->workspaceCenter.post(platform::notifications::kScreensDidSleep);
}

void SimulatedMac::wakeDisplay()
{
    if (!d->display.isMainDisplayAsleep())
        return;
    d->display.setAsleep(false);
    d->workspaceCenter.post(platform::notifications::kScreensDidWake);
}

void SimulatedMac::sleepSystem()
{
    if (d->systemAsleep)
        return;
    // The display goes first, so observers hear of the screens' sleep before the system's. If the
    // display was already asleep, only the system notification is posted.
    sleepDisplay();
    d->systemAsleep = true;
    d->workspaceCenter.post(platform::notifications::kWillSleep);
}

void SimulatedMac::wakeSystem(bool darkWake)
{
    if (!d->systemAsleep)
        return;
    // After sleepSystem(), a full wake posts the system's wake and then the screens' wake. After a
    // dark wake the system counts as awake, so another wakeSystem() returns at the guard and
    // wakeDisplay() is what lights the screen.
    d->systemAsleep = false;
    d->workspaceCenter.post(platform::notifications::kDidWake);
    // A dark wake (maintenance) leaves the display asleep.
    if (!darkWake)
        wakeDisplay();
}

bool SimulatedMac::isDisplayAsleep() const
{
    return d->display.isMainDisplayAsleep();
}

bool SimulatedMac::isSystemAsleep() const
{
    return d->systemAsleep;
}

void SimulatedMac::postWorkspaceNotification(const QString& name)
{
    // Posts the name alone: sending the will-sleep name this way leaves isSystemAsleep() and the
    // display state as they were.
    d->workspaceCenter.post(name);
}

void SimulatedMac::postDefaultNotification(const QString& name)
{
    // The same centre that receives the did-become-active notification when the windows are
    // activated.
    d->defaultCenter.post(name);
}

QStringList SimulatedMac::postedWorkspaceNotifications() const
{
    return d->workspaceCenter.posted();
}

int SimulatedMac::workspaceObserverCount() const
{
    return d->workspaceCenter.observerCount();
}

int SimulatedMac::defaultObserverCount() const
{
    return d->defaultCenter.observerCount();
}

// --- records ---

int SimulatedMac::outstandingHandles() const
{
    return d->registry.outstandingHandles();
}

int SimulatedMac::openConnections() const
{
    return d->registry.openConnections();
}

bool SimulatedMac::isFrameworkOpen() const
{
    return d->framework.openFrameworks() > 0;
}

int SimulatedMac::frameworkOpenCount() const
{
    return d->framework.openCount();
}

const std::vector<HandleRecord>& SimulatedMac::handleRecords() const
{
    return d->registry.records();
}

int SimulatedMac::invalidReleases() const
{
    return d->registry.invalidReleases();
}

quint64 SimulatedMac::propertyTableReads() const
{
    return d->registry.propertyTableReads();
}

int SimulatedMac::liveClients() const
{
    return d->framework.liveClients();
}

int SimulatedMac::messagesAfterFrameworkClosed() const
{
    return d->framework.messagesAfterClose();
}

QStringList SimulatedMac::openedLibraryPaths() const
{
    return d->framework.openedPaths();
}

int SimulatedMac::lastOpenMode() const
{
    // Asked of the loader, while the opened paths and the open counts come from the framework
    // state.
    return d->loader.lastMode();
}

} // namespace vespera::sim
