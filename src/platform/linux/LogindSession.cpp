/*
 * Sets LED brightness through the login session's SetBrightness call on logind. The constructor
 * finds the session once with blocking calls, then follows its Active property by signal. Writes
 * are asynchronous: each ends in written() or in refuse(), which blocks further writes until the
 * session becomes active again. Whether writing is possible depends on the session, its activity
 * and the stored refusal together, and availabilityChanged() tells listeners when that may have
 * changed.
 */
#include "LogindSession.h"

#include "BacklightLog.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <unistd.h>

namespace vespera::platform {

namespace {
constexpr const char* kManagerPath = "/org/freedesktop/login1";
constexpr const char* kManagerInterface = "org.freedesktop.login1.Manager";
constexpr const char* kSessionInterface = "org.freedesktop.login1.Session";
constexpr const char* kUserInterface = "org.freedesktop.login1.User";
constexpr const char* kPropertiesInterface = "org.freedesktop.DBus.Properties";
// Look-ups happen once, at start; logind answers in milliseconds when it runs at all.
constexpr int kLookupTimeoutMs = 2000;

// A timeout or a failure comes back as a message of another type than ReplyMessage, so callers
// check the type before they touch the arguments.
QDBusMessage callBlocking(QDBusConnection& bus, const QString& path, const char* interface,
                          const char* method, const QVariantList& arguments)
{
    auto call = QDBusMessage::createMethodCall(QLatin1String(LogindSession::kService), path,
                                               QLatin1String(interface), QLatin1String(method));
    call.setArguments(arguments);
    return bus.call(call, QDBus::Block, kLookupTimeoutMs);
}

// The value of a Properties.Get reply, unwrapped from its variant.
QVariant propertyValue(QDBusConnection& bus, const QString& path, const char* interface,
                       const char* property)
{
    const auto reply = callBlocking(bus, path, kPropertiesInterface, "Get",
                                    {QLatin1String(interface), QLatin1String(property)});
    // An invalid value stands for any failure: readActive() takes it as inactive, and
    // findSessionPath() as no display session.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return {};
    return reply.arguments().constFirst().value<QDBusVariant>().variant();
}

// Picks the sentence shown to the user, while logind's own wording goes to the log in refuse().
// unavailableReason() passes in the same phrase, so an inactive session and a refusal for that
// reason read alike.
QString userFacingRefusal(const QString& message)
{
    if (message.contains(QLatin1String("not in foreground")))
        return QStringLiteral("This session is not in the foreground, so the keyboard "
                              "backlight is left alone.");
    return QStringLiteral("The login manager refused to set the keyboard backlight.");
}
} // namespace

LogindSession::LogindSession(QDBusConnection bus, QObject* parent)
    : QObject(parent)
    , m_bus(std::move(bus))
{
    m_path = findSessionPath();
    if (m_path.isEmpty())
        return;
    // Subscribed before the first read, so a change between the two is not lost.
    m_bus.connect(QLatin1String(kService), m_path, QLatin1String(kPropertiesInterface),
                  QStringLiteral("PropertiesChanged"), this,
                  SLOT(onPropertiesChanged(QString, QVariantMap, QStringList)));
    readActive();
    if (!m_active)
        qCInfo(lcBacklight).noquote() << "logind session" << m_path << "is not active";
}

bool LogindSession::canWrite() const
{
    return isFound() && m_active && m_refusal.isEmpty();
}

QString LogindSession::unavailableReason() const
{
    if (!isFound())
        return QStringLiteral("No login session was found to set the keyboard backlight "
                              "through.");
    if (!m_refusal.isEmpty())
        return m_refusal;
    if (!m_active)
        return userFacingRefusal(QStringLiteral("not in foreground"));
    return {};
}

bool LogindSession::setBrightness(const QString& ledName, int value)
{
    if (!canWrite())
        return false;
    auto call = QDBusMessage::createMethodCall(QLatin1String(kService), m_path,
                                               QLatin1String(kSessionInterface),
                                               QStringLiteral("SetBrightness"));
    // The call takes an unsigned integer, so value must not be negative: -1 would go out as
    // 4294967295. LedKeyboardBacklight clamps to 0 and above before it calls.
    call.setArguments({QStringLiteral("leds"), ledName, QVariant::fromValue(uint(value))});
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    // The result comes after this function has returned. The captured value lets written() name
    // the brightness of this very request, even when others have been sent since.
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, value](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                const QDBusPendingReply<> reply = *finished;
                if (reply.isError())
                    refuse(reply.error().message());
                else
                    emit written(value);
            });
    return true;
}

void LogindSession::onPropertiesChanged(const QString& interface, const QVariantMap& changed,
                                        const QStringList& invalidated)
{
    if (interface != QLatin1String(kSessionInterface))
        return;
    // The new value is used when the signal carries it; a property that is merely invalidated has
    // to be read again.
    if (const auto it = changed.find(QStringLiteral("Active")); it != changed.end())
        setActive(it->toBool());
    else if (invalidated.contains(QStringLiteral("Active")))
        readActive();
}

QString LogindSession::findSessionPath()
{
    // The explicit uint matters, as D-Bus tells signed from unsigned arguments and this method
    // expects an unsigned one.
    const auto byPid = callBlocking(m_bus, QLatin1String(kManagerPath), kManagerInterface,
                                    "GetSessionByPID", {QVariant::fromValue(uint(getpid()))});
    if (byPid.type() == QDBusMessage::ReplyMessage && !byPid.arguments().isEmpty()) {
        const auto path = byPid.arguments().constFirst().value<QDBusObjectPath>().path();
        if (!path.isEmpty() && path != QLatin1String("/"))
            return path;
    }

    // Programs the desktop starts often run outside the login session's own scope; the
    // user's display session is then the one on screen.
    const auto user = callBlocking(m_bus, QLatin1String(kManagerPath), kManagerInterface, "GetUser",
                                   {QVariant::fromValue(uint(getuid()))});
    if (user.type() != QDBusMessage::ReplyMessage || user.arguments().isEmpty())
        return {};
    const auto userPath = user.arguments().constFirst().value<QDBusObjectPath>().path();
    if (userPath.isEmpty())
        return {};
    const QVariant display = propertyValue(m_bus, userPath, kUserInterface, "Display");
    // A structure arrives as a QDBusArgument still to be unpacked; anything else, such as the
    // invalid value of a failed read, ends the search.
    if (!display.canConvert<QDBusArgument>())
        return {};
    QString id;
    QDBusObjectPath path;
    const auto argument = display.value<QDBusArgument>();
    // Unpacking depends on the exact layout, a string followed by an object path, so the signature
    // is compared first.
    if (argument.currentSignature() != QLatin1String("(so)"))
        return {};
    argument.beginStructure();
    argument >> id >> path;
    argument.endStructure();
    // The path "/" is how a user without a display session is reported.
    if (path.path().isEmpty() || path.path() == QLatin1String("/"))
        return {};
    return path.path();
}

void LogindSession::readActive()
{
    // A failed read converts to false, so a session of unknown state counts as inactive and is not
    // written to.
    setActive(propertyValue(m_bus, m_path, kSessionInterface, "Active").toBool());
}

void LogindSession::setActive(bool active)
{
    // Taken before anything changes, so only a real difference is announced. After a refusal,
    // going inactive keeps canWrite() false and emits nothing; coming back clears the refusal,
    // canWrite() turns true and one signal follows.
    const bool could = canWrite();
    // A refusal holds until the session comes to the foreground again.
    if (active && !m_active)
        m_refusal.clear();
    m_active = active;
    if (canWrite() != could)
        emit availabilityChanged();
}

void LogindSession::refuse(const QString& message)
{
    // Several writes may be under way when logind starts refusing. The first error sets the
    // reason; the rest are dropped, so the log and the listeners hear of it once.
    if (!m_refusal.isEmpty())
        return;
    qCWarning(lcBacklight).noquote() << "logind refused to set the brightness:" << message;
    m_refusal = userFacingRefusal(message);
    emit availabilityChanged();
}

} // namespace vespera::platform
