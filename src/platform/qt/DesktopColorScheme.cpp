/*
 * Asks the desktop portal over the session bus for its colour preference and keeps the last usable
 * answer. The constructor subscribes to changes before it sends the first query, so a change made
 * in between is not missed. Replies and change signals both go through unwrap() into setScheme(),
 * which alone writes the stored value and emits schemeChanged() when it differs. The query is
 * asynchronous, so the scheme stays empty until the event loop delivers something.
 */
#include "DesktopColorScheme.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusVariant>

namespace vespera::platform {

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.Settings");
const QString kGroup = QStringLiteral("org.freedesktop.appearance");
const QString kKey = QStringLiteral("color-scheme");

// Read() wraps the value in one variant more than ReadOne() does; unwrap as many as come.
QVariant unwrap(QVariant v)
{
    // Stops at the first value that is neither wrapper: a variant holding a variant holding 1
    // takes two rounds and yields 1, while a plain 1 passes through untouched.
    for (int depth = 0; depth < 3; ++depth) {
        if (v.canConvert<QDBusVariant>() && v.userType() == qMetaTypeId<QDBusVariant>())
            v = v.value<QDBusVariant>().variant();
        else if (v.userType() == qMetaTypeId<QDBusArgument>()) {
            QDBusVariant inner;
            v.value<QDBusArgument>() >> inner;
            v = inner.variant();
        } else
            break;
    }
    return v;
}

} // namespace

DesktopColorScheme::DesktopColorScheme(QObject* parent)
    : QObject(parent)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Any sender: the portal's frontend may emit from a name other than the one called.
    bus.connect(QString(), kPath, kInterface, QStringLiteral("SettingChanged"), this,
                SLOT(settingChanged(QDBusMessage)));
    read(QStringLiteral("ReadOne"));
}

void DesktopColorScheme::read(const QString& method)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    call << kGroup << kKey;
    auto* watcher =
        new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(call), this);
    // The lambda copies method because the caller's temporary string is gone when the reply
    // arrives.
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, method](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                const QDBusMessage reply = w->reply();
                // An error or an empty reply falls through to the retry below; once Read has
                // failed too, nothing more is sent and the scheme keeps its value.
                if (reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()) {
                    setScheme(unwrap(reply.arguments().constFirst()));
                    return;
                }
                // Portals before version 2 only have Read().
                if (method == QLatin1String("ReadOne"))
                    read(QStringLiteral("Read"));
            });
}

void DesktopColorScheme::settingChanged(const QDBusMessage& message)
{
    const QList<QVariant> args = message.arguments();
    // The portal emits this signal for its other settings as well, so group and key are compared.
    // The size test comes first because it guards the indexing.
    if (args.size() == 3 && args[0].toString() == kGroup && args[1].toString() == kKey)
        setScheme(unwrap(args[2]));
}

void DesktopColorScheme::setScheme(const QVariant& value)
{
    bool ok = false;
    const unsigned scheme = value.toUInt(&ok);
    // An odd value is as good as none.
    const std::optional<unsigned> next = ok && scheme <= 2 ? std::optional(scheme) : std::nullopt;
    if (next == m_scheme)
        return;
    // Stored before the signal, so a slot that calls scheme() sees the new value.
    m_scheme = next;
    emit schemeChanged();
}

} // namespace vespera::platform
