/*
 * Turns D-Bus signals into sleep, wake and display events. On the system bus it keeps a logind
 * delay lock while one is wanted, lends it to handlers during systemWillSleep(), lets go of its
 * own share afterwards and asks for a new lock on waking. On the session bus three desktop sources
 * are probed at start and followed by signals; each fills its entry in m_sources, and
 * updateDisplayState() merges the entries into one state and announces changes only. Replies to
 * lock requests and to later probes arrive asynchronously, so the state may have moved on by then
 * and is checked again.
 */
#include "platform/linux/LinuxPowerEvents.h"

#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <QLoggingCategory>
#include <QStringList>
#include <fcntl.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcLinuxPower, "com.vesp.LinuxPower")

namespace vespera::platform {

namespace {

const QString kLogin1Service = QStringLiteral("org.freedesktop.login1");
const QString kLogin1Path = QStringLiteral("/org/freedesktop/login1");
const QString kLogin1Manager = QStringLiteral("org.freedesktop.login1.Manager");
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kPowerSaveModeProperty = QStringLiteral("PowerSaveMode");
constexpr int kProbeTimeoutMs = 1000;

// Where one display source is reached on the session bus, and the label describeSources() shows
// for it.
struct SourceInfo {
    QString service;
    QString path;
    QString interface;
    const char* label;
};

// The rows stand in the order of the Source enum, which indexes them: mutterDisplayConfig is 1, so
// Mutter is the second row. A new source needs its row, its enum value and the array size changed
// together.
const std::array<SourceInfo, 3>& sourceInfo()
{
    static const std::array<SourceInfo, 3> info{{
        {QStringLiteral("org.gnome.ScreenSaver"), QStringLiteral("/org/gnome/ScreenSaver"),
         QStringLiteral("org.gnome.ScreenSaver"), "GNOME screen saver"},
        {QStringLiteral("org.gnome.Mutter.DisplayConfig"),
         QStringLiteral("/org/gnome/Mutter/DisplayConfig"),
         QStringLiteral("org.gnome.Mutter.DisplayConfig"), "Mutter display power saving"},
        {QStringLiteral("org.freedesktop.ScreenSaver"),
         QStringLiteral("/org/freedesktop/ScreenSaver"),
         QStringLiteral("org.freedesktop.ScreenSaver"), "freedesktop screen saver"},
    }};
    return info;
}

// Mutter's PowerSaveMode: 0 on, 1 standby, 2 suspend, 3 off, -1 unknown.
bool powerSaveModeIsAsleep(int mode)
{
    return mode >= 1 && mode <= 3;
}

} // namespace

// The one descriptor of a logind inhibitor this program keeps; closing it lets sleep go on.
struct LinuxPowerEvents::InhibitorFd {
    explicit InhibitorFd(int descriptor)
        : fd(descriptor)
    {}
    ~InhibitorFd() { ::close(fd); }
    // A copy would close the same descriptor a second time; sharing goes through the shared_ptr in
    // m_lock instead.
    InhibitorFd(const InhibitorFd&) = delete;
    InhibitorFd& operator=(const InhibitorFd&) = delete;
    const int fd;
};

LinuxPowerEvents::LinuxPowerEvents(QDBusConnection system, QDBusConnection session, QObject* parent)
    : PowerEvents(parent)
    , m_system(std::move(system))
    , m_session(std::move(session))
{
    if (m_system.isConnected()) {
        m_system.connect(kLogin1Service, kLogin1Path, kLogin1Manager,
                         QStringLiteral("PrepareForSleep"), this, SLOT(onPrepareForSleep(bool)));
        m_lockStatus = QStringLiteral("no lock asked for yet");
        // A restarted logind has forgotten our lock: ask again.
        auto* logind = new QDBusServiceWatcher(kLogin1Service, m_system,
                                               QDBusServiceWatcher::WatchForRegistration, this);
        connect(logind, &QDBusServiceWatcher::serviceRegistered, this, [this] {
            // The old descriptor belongs to the logind that went away. It has to go first, or
            // onInhibitReply() would find m_lock filled and throw the new lock away.
            m_lock.reset();
            if (m_wanted && !m_preparingForSleep)
                requestLock();
        });
    } else {
        m_lockStatus = QStringLiteral("no system bus");
    }

    // Without a session bus the sources stay unused: reportsDisplaySleep() is false and the
    // display counts as awake.
    if (!m_session.isConnected())
        return;
    const auto& info = sourceInfo();
    m_session.connect(info[gnomeScreenSaver].service, info[gnomeScreenSaver].path,
                      info[gnomeScreenSaver].interface, QStringLiteral("ActiveChanged"), this,
                      SLOT(onGnomeScreenSaverActive(bool)));
    m_session.connect(info[freedesktopScreenSaver].service, info[freedesktopScreenSaver].path,
                      info[freedesktopScreenSaver].interface, QStringLiteral("ActiveChanged"), this,
                      SLOT(onFreedesktopScreenSaverActive(bool)));
    m_session.connect(info[mutterDisplayConfig].service, info[mutterDisplayConfig].path,
                      kPropertiesInterface, QStringLiteral("PropertiesChanged"), this,
                      SLOT(onDisplayConfigProperties(QString, QVariantMap, QStringList)));

    // A desktop service that starts or restarts after us is probed again.
    m_watcher = new QDBusServiceWatcher(this);
    m_watcher->setConnection(m_session);
    for (const auto& source : info)
        m_watcher->addWatchedService(source.service);
    connect(m_watcher, &QDBusServiceWatcher::serviceRegistered, this, [this](const QString& name) {
        // Probed without blocking, because this runs from the event loop and a service that is
        // just starting may be slow to answer.
        for (int s = 0; s < sourceCount; ++s)
            if (sourceInfo()[s].service == name)
                probe(static_cast<Source>(s), false);
    });
    connect(m_watcher, &QDBusServiceWatcher::serviceUnregistered, this,
            [this](const QString& name) {
                for (int s = 0; s < sourceCount; ++s) {
                    if (sourceInfo()[s].service == name) {
                        // A service that has gone can no longer report a wake. Clearing its entry
                        // keeps the display from staying asleep for good; if it was the only one
                        // reporting sleep, this announces the wake.
                        m_sources[s] = {};
                        updateDisplayState();
                    }
                }
            });

    // Blocking here makes isDisplayAsleep() and describeSources() right as soon as the constructor
    // returns. The signals were connected before, so a change during the probes is not missed.
    // Blocking probes leave the merging to the single call after the loop.
    for (int s = 0; s < sourceCount; ++s)
        probe(static_cast<Source>(s), true);
    updateDisplayState();
}

LinuxPowerEvents::~LinuxPowerEvents() = default;

void LinuxPowerEvents::setSleepDelayWanted(bool wanted)
{
    // Remembered even when no request can go out now: the wake and a restart of logind both look
    // at m_wanted to decide whether to ask again.
    m_wanted = wanted;
    if (!wanted)
        m_lock.reset();
    else if (!m_lock && !m_preparingForSleep)
        requestLock();
}

SleepReadiness LinuxPowerEvents::delaySleep()
{
    // A token is given only while systemWillSleep() is being emitted, so a handler has to call
    // this from within its slot. At other times, or without a lock, the empty readiness holds
    // nothing up.
    if (!m_inWillSleep || !m_lock)
        return {};
    return SleepReadiness(m_lock);
}

void LinuxPowerEvents::requestLock()
{
    // One request at a time, since each reply brings a descriptor of its own. The flag stays set
    // until onInhibitReply() or onInhibitError() clears it.
    if (m_requestInFlight || !m_system.isConnected())
        return;
    auto message = QDBusMessage::createMethodCall(kLogin1Service, kLogin1Path, kLogin1Manager,
                                                  QStringLiteral("Inhibit"));
    message << QStringLiteral("sleep") << QStringLiteral("Vespera")
            << QStringLiteral("Turning the keyboard backlight off before sleep")
            << QStringLiteral("delay");
    // False means the message never left and neither slot will run, so the flag must not stay set
    // or no later request would be sent.
    m_requestInFlight = m_system.callWithCallback(message, this, SLOT(onInhibitReply(QDBusMessage)),
                                                  SLOT(onInhibitError(QDBusError)));
    if (!m_requestInFlight)
        m_lockStatus = QStringLiteral("the lock request could not be sent");
}

void LinuxPowerEvents::onInhibitReply(const QDBusMessage& reply)
{
    m_requestInFlight = false;
    const QVariantList arguments = reply.arguments();
    // A reply without arguments becomes an invalid descriptor, so the check below covers both
    // cases.
    const auto descriptor = arguments.isEmpty()
                                ? QDBusUnixFileDescriptor()
                                : arguments.first().value<QDBusUnixFileDescriptor>();
    if (!descriptor.isValid()) {
        m_lockStatus = QStringLiteral("logind gave no lock");
        qCWarning(lcLinuxPower) << "logind's sleep lock reply carries no descriptor";
        return;
    }
    // QtDBus keeps a duplicate in every descriptor object and in the reply itself; they go
    // with this call. The lock is held by our own duplicate alone, so closing it releases it.
    const int own = ::fcntl(descriptor.fileDescriptor(), F_DUPFD_CLOEXEC, 3);
    // The duplicate takes a number from 3 up, clear of the standard streams, and is closed on
    // exec, so a child program cannot inherit it and go on delaying sleep.
    if (own < 0) {
        m_lockStatus = QStringLiteral("the lock descriptor could not be kept");
        return;
    }
    // From here on the lock looks after itself: if it is not stored below, leaving this function
    // closes the descriptor.
    auto lock = std::make_shared<InhibitorFd>(own);
    m_lockStatus = QStringLiteral("delay lock");
    // Not wanted any more, or sleep began meanwhile (the wake asks again): let it go.
    if (m_wanted && !m_preparingForSleep && !m_lock)
        m_lock = std::move(lock);
}

void LinuxPowerEvents::onInhibitError(const QDBusError& error)
{
    m_requestInFlight = false;
    m_lockStatus = error.type() == QDBusError::ServiceUnknown
                       ? QStringLiteral("logind is not running")
                       : QStringLiteral("lock refused: %1").arg(error.message());
    qCInfo(lcLinuxPower) << "No sleep delay lock; sleep is handled on the signal alone:"
                         << error.name() << error.message();
}

void LinuxPowerEvents::onPrepareForSleep(bool start)
{
    // A repeated signal with the same value is dropped, so handlers see sleep and wake strictly in
    // turn.
    if (start == m_preparingForSleep)
        return;
    m_preparingForSleep = start;
    if (start) {
        qCInfo(lcLinuxPower) << "System going to sleep";
        // The flag spans the emit alone, during which handlers may take their share of m_lock
        // through delaySleep(). m_preparingForSleep is already true, so a handler calling
        // setSleepDelayWanted(true) cannot start a new request in the middle.
        m_inWillSleep = true;
        emit systemWillSleep();
        m_inWillSleep = false;
        // Handlers that still have work keep the lock through their tokens.
        m_lock.reset();
        return;
    }
    qCInfo(lcLinuxPower) << "System woke";
    m_lock.reset();
    // The lock was given up for the sleep just ended, so the next sleep needs a new one. If a
    // request from before is still unanswered, requestLock() leaves it alone and its reply is
    // kept, now that m_preparingForSleep is false.
    if (m_wanted)
        requestLock();
    emit systemDidWake();
}

// Asks one source for its present state. A blocking probe only fills the source's entry and leaves
// updateDisplayState() to the caller; the other kind calls it once the reply is in.
void LinuxPowerEvents::probe(Source source, bool blocking)
{
    const auto& info = sourceInfo()[source];
    auto* bus = m_session.interface();
    // At start a source may well be absent, and calling an absent name could make the bus launch
    // the service. A failed query yields false and counts as absent too.
    if (blocking && (!bus || !bus->isServiceRegistered(info.service).value()))
        return;
    QDBusMessage message;
    if (source == mutterDisplayConfig) {
        message = QDBusMessage::createMethodCall(info.service, info.path, kPropertiesInterface,
                                                 QStringLiteral("Get"));
        message << info.interface << kPowerSaveModeProperty;
    } else {
        message = QDBusMessage::createMethodCall(info.service, info.path, info.interface,
                                                 QStringLiteral("GetActive"));
    }
    if (blocking) {
        applyProbe(source, m_session.call(message, QDBus::Block, kProbeTimeoutMs));
        return;
    }
    auto pending = m_session.asyncCall(message, kProbeTimeoutMs);
    auto* watcher = new QDBusPendingCallWatcher(pending, this);
    // With this object as context and parent, a reply that comes after its destruction is not
    // delivered.
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, source](QDBusPendingCallWatcher* finished) {
                applyProbe(source, finished->reply());
                finished->deleteLater();
                updateDisplayState();
            });
}

void LinuxPowerEvents::applyProbe(Source source, const QDBusMessage& reply)
{
    // GNOME's org.freedesktop.ScreenSaver answers Inhibit only: an error here means unusable.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
        m_sources[source] = {};
        return;
    }
    QVariant value = reply.arguments().first();
    // Properties.Get wraps its result in a variant while GetActive returns a plain bool; from here
    // on both are bare values.
    if (value.canConvert<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    bool ok = false;
    bool asleep = false;
    if (source == mutterDisplayConfig) {
        const int mode = value.toInt(&ok);
        asleep = ok && powerSaveModeIsAsleep(mode);
    } else {
        // The type is checked strictly, because toBool() would also turn numbers and strings into
        // an answer.
        ok = value.metaType().id() == QMetaType::Bool;
        asleep = ok && value.toBool();
    }
    // A reply of an unexpected type leaves the source out of use, just as an error does.
    m_sources[source] = {ok, asleep};
}

void LinuxPowerEvents::onGnomeScreenSaverActive(bool active)
{
    setSourceAsleep(gnomeScreenSaver, active);
}

void LinuxPowerEvents::onFreedesktopScreenSaverActive(bool active)
{
    setSourceAsleep(freedesktopScreenSaver, active);
}

void LinuxPowerEvents::onDisplayConfigProperties(const QString& interface,
                                                 const QVariantMap& changed,
                                                 const QStringList& invalidated)
{
    // The signal is sent for any interface of the object, so changes to the others are passed
    // over.
    if (interface != sourceInfo()[mutterDisplayConfig].interface)
        return;
    if (const auto it = changed.find(kPowerSaveModeProperty); it != changed.end()) {
        bool ok = false;
        const int mode = it->toInt(&ok);
        // A value that is no number leaves the last known state standing.
        if (ok)
            setSourceAsleep(mutterDisplayConfig, powerSaveModeIsAsleep(mode));
    } else if (invalidated.contains(kPowerSaveModeProperty)) {
        // An invalidated property is named without its new value, so it has to be asked for.
        probe(mutterDisplayConfig, false);
    }
}

void LinuxPowerEvents::setSourceAsleep(Source source, bool asleep)
{
    // A signal proves the source is there even if it started after our probe.
    m_sources[source] = {true, asleep};
    updateDisplayState();
}

void LinuxPowerEvents::updateDisplayState()
{
    // One sleeping source is enough for sleep, while waking needs all of them awake. With the
    // screen saver active and PowerSaveMode at 3, a change to 0 alone announces nothing; the wake
    // follows when the screen saver ends too.
    bool asleep = false;
    for (const auto& source : m_sources)
        asleep = asleep || (source.inUse && source.asleep);
    if (asleep == m_displayAsleep)
        return;
    // Stored before the signal goes out, so a handler that calls isDisplayAsleep() reads the new
    // state.
    m_displayAsleep = asleep;
    qCInfo(lcLinuxPower) << (asleep ? "Display asleep" : "Display awake");
    if (asleep)
        emit displayDidSleep();
    else
        emit displayDidWake();
}

bool LinuxPowerEvents::reportsDisplaySleep() const
{
    for (const auto& source : m_sources)
        if (source.inUse)
            return true;
    return false;
}

QString LinuxPowerEvents::describeSources() const
{
    QStringList display;
    for (int s = 0; s < sourceCount; ++s)
        if (m_sources[s].inUse)
            display << QString::fromLatin1(sourceInfo()[s].label);
    // Without a lock, the status left by the last step of the request says why.
    const QString sleep = m_lock ? QStringLiteral("logind (delay lock held)")
                                 : QStringLiteral("logind (%1)").arg(m_lockStatus);
    // Only sources are named: that display sleep is not reported at all is said by
    // reportsDisplaySleep(), next to this wherever both are shown.
    if (display.isEmpty())
        return QStringLiteral("sleep: %1").arg(sleep);
    return QStringLiteral("sleep: %1; display sleep: %2")
        .arg(sleep, display.join(QStringLiteral(", ")));
}

} // namespace vespera::platform
