/*
 * Reads the session's idle time with a blocking D-Bus call each time it is asked, and passes on
 * the desktop's own idle delay when there is one. It keeps no idle state between calls and never
 * reports a resume itself, so callers learn of new input by asking secondsSinceInput() again.
 */
#include "platform/linux/ScreenSaverIdleInput.h"

#include "platform/linux/DesktopIdleDelay.h"

#include <QDBusMessage>
#include <limits>

namespace vespera::platform {

namespace {

// Bounds how long a silent service can hold up the calling thread, in each query and in
// isAvailable().
constexpr int kCallTimeoutMs = 1000;

QDBusMessage idleTimeCall()
{
    return QDBusMessage::createMethodCall(
        ScreenSaverIdleInput::kService, QStringLiteral("/org/freedesktop/ScreenSaver"),
        QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("GetSessionIdleTime"));
}

} // namespace

ScreenSaverIdleInput::ScreenSaverIdleInput(QDBusConnection session,
                                           std::unique_ptr<DesktopIdleDelay> delay, QObject* parent)
    : IdleInput(parent)
    , m_session(std::move(session))
    , m_delay(std::move(delay))
{
    if (m_delay) {
        connect(m_delay.get(), &DesktopIdleDelay::changed, this,
                [this] { emit systemIdleTimeoutChanged(systemIdleTimeout()); });
    }
}

ScreenSaverIdleInput::~ScreenSaverIdleInput() = default;

bool ScreenSaverIdleInput::isAvailable(const QDBusConnection& session)
{
    const auto reply = QDBusConnection(session).call(idleTimeCall(), QDBus::Block, kCallTimeoutMs);
    // A reply without a value would be useless to secondsSinceInput(), so it counts as unavailable
    // too.
    return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty();
}

IdleInput::Abilities ScreenSaverIdleInput::abilities() const
{
    return {false, false, false,
            QStringLiteral("This desktop does not tell programs which device input came from")};
}

double ScreenSaverIdleInput::secondsSinceInput(const InputFilter&) const
{
    const auto reply =
        QDBusConnection(m_session).call(idleTimeCall(), QDBus::Block, kCallTimeoutMs);
    // Without a readable number the answer is infinity, so a failed call never looks like recent
    // input; 2500 ms gives 2.5.
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::numeric_limits<double>::infinity();
    bool ok = false;
    const uint milliseconds = reply.arguments().first().toUInt(&ok);
    return ok ? milliseconds / 1000.0 : std::numeric_limits<double>::infinity();
}

double ScreenSaverIdleInput::systemIdleTimeout() const
{
    // 0 stands for both no delay source and a source without a value.
    return m_delay ? m_delay->seconds().value_or(0) : 0;
}

QString ScreenSaverIdleInput::describeSources() const
{
    return QStringLiteral("input: org.freedesktop.ScreenSaver session idle time (any input, "
                          "polled while dark); idle timeout: %1")
        .arg(m_delay ? m_delay->describe() : QStringLiteral("none"));
}

} // namespace vespera::platform
