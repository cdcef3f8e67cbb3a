/*
 * Answers how long the user has been idle and reports the first input after a quiet spell, by
 * calling GNOME's idle monitor over D-Bus. Idle time is a blocking query, while a resume is
 * pushed: watchForResume() asks for a watch asynchronously, onWatchAdded() keeps its id, and
 * onWatchFired() matches that id and emits inputResumed(). m_watching says whether the caller
 * still wants the news, m_addInFlight that a request is unanswered, and m_watchId which watch is
 * held, with 0 for none. Each resume needs a new watchForResume().
 */
#include "platform/linux/MutterIdleInput.h"

#include "platform/linux/DesktopIdleDelay.h"

#include <QLoggingCategory>
#include <limits>

Q_LOGGING_CATEGORY(lcMutterIdle, "com.vesp.MutterIdle")

namespace vespera::platform {

namespace {

const QString kMonitorPath = QStringLiteral("/org/gnome/Mutter/IdleMonitor/Core");
const QString kMonitorInterface = QStringLiteral("org.gnome.Mutter.IdleMonitor");
constexpr int kCallTimeoutMs = 1000;

QDBusMessage monitorCall(const QString& method)
{
    return QDBusMessage::createMethodCall(MutterIdleInput::kService, kMonitorPath,
                                          kMonitorInterface, method);
}

} // namespace

MutterIdleInput::MutterIdleInput(QDBusConnection session, std::unique_ptr<DesktopIdleDelay> delay,
                                 QObject* parent)
    : IdleInput(parent)
    , m_session(std::move(session))
    , m_delay(std::move(delay))
{
    // The signal carries just a watch id, so this one subscription serves each watch added later;
    // onWatchFired() picks out ours.
    m_session.connect(kService, kMonitorPath, kMonitorInterface, QStringLiteral("WatchFired"), this,
                      SLOT(onWatchFired(uint)));
    // The timeout is read again through systemIdleTimeout(), so a delay without a value is
    // announced as 0.
    if (m_delay) {
        connect(m_delay.get(), &DesktopIdleDelay::changed, this,
                [this] { emit systemIdleTimeoutChanged(systemIdleTimeout()); });
    }
}

MutterIdleInput::~MutterIdleInput()
{
    if (m_watchId)
        removeWatch(m_watchId);
}

bool MutterIdleInput::isAvailable(const QDBusConnection& session)
{
    const auto reply = QDBusConnection(session).call(monitorCall(QStringLiteral("GetIdletime")),
                                                     QDBus::Block, kCallTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}

IdleInput::Abilities MutterIdleInput::abilities() const
{
    return {false, false, true,
            QStringLiteral("GNOME does not tell programs which device input came from")};
}

double MutterIdleInput::secondsSinceInput(const InputFilter&) const
{
    const auto reply = QDBusConnection(m_session).call(monitorCall(QStringLiteral("GetIdletime")),
                                                       QDBus::Block, kCallTimeoutMs);
    // A failed or empty answer counts as endless idleness, never as fresh input; 1500 ms reads as
    // 1.5.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::numeric_limits<double>::infinity();
    bool ok = false;
    const qulonglong milliseconds = reply.arguments().first().toULongLong(&ok);
    return ok ? static_cast<double>(milliseconds) / 1000.0
              : std::numeric_limits<double>::infinity();
}

void MutterIdleInput::watchForResume(const InputFilter&)
{
    // Set before the early return: after a stop and a new start during one pending request, its
    // answer is then kept rather than removed.
    m_watching = true;
    if (m_watchId || m_addInFlight)
        return;
    m_addInFlight = m_session.callWithCallback(monitorCall(QStringLiteral("AddUserActiveWatch")),
                                               this, SLOT(onWatchAdded(QDBusMessage)),
                                               SLOT(onWatchError(QDBusError)), kCallTimeoutMs);
}

void MutterIdleInput::onWatchAdded(const QDBusMessage& reply)
{
    m_addInFlight = false;
    const uint id = reply.arguments().isEmpty() ? 0 : reply.arguments().first().toUInt();
    // stopWatching() came while the request was pending and had no id to remove yet, so the watch
    // is given back here.
    if (!m_watching) {
        if (id)
            removeWatch(id);
        return;
    }
    m_watchId = id;
}

void MutterIdleInput::onWatchError(const QDBusError& error)
{
    // Clearing the flag lets the next watchForResume() ask again; nothing retries by itself.
    m_addInFlight = false;
    qCWarning(lcMutterIdle) << "GNOME's idle monitor refused a watch:" << error.message();
}

void MutterIdleInput::onWatchFired(uint id)
{
    if (!m_watching || id == 0 || id != m_watchId)
        return;
    // A user-active watch fires once and is gone.
    m_watchId = 0;
    // State is reset before the signal, so a slot may call watchForResume() at once and get a new
    // watch.
    m_watching = false;
    emit inputResumed();
}

void MutterIdleInput::stopWatching()
{
    m_watching = false;
    if (m_watchId)
        removeWatch(std::exchange(m_watchId, 0));
}

void MutterIdleInput::removeWatch(uint id)
{
    auto message = monitorCall(QStringLiteral("RemoveWatch"));
    message << id;
    m_session.send(message);
}

double MutterIdleInput::systemIdleTimeout() const
{
    return m_delay ? m_delay->seconds().value_or(0) : 0;
}

QString MutterIdleInput::describeSources() const
{
    return QStringLiteral("input: GNOME idle monitor (any input, pushed); idle timeout: %1")
        .arg(m_delay ? m_delay->describe() : QStringLiteral("none"));
}

} // namespace vespera::platform
