#include "UPowerKeyboardBacklight.h"

#include "BacklightLog.h"
#include "SysfsLed.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <algorithm>

namespace vespera::platform {

namespace {
// Reads are rare (start, wake, the panel opening); a daemon that does not answer in this
// time is treated as absent rather than holding the program up.
constexpr int kReadTimeoutMs = 2000;
// More calls than a fade has in flight at once; older ones are long answered or lost.
constexpr std::size_t kUnansweredLimit = 64;

QDBusMessage methodCall(const char* method)
{
    return QDBusMessage::createMethodCall(QLatin1String(UPowerKeyboardBacklight::kService),
                                          QLatin1String(UPowerKeyboardBacklight::kObjectPath),
                                          QLatin1String(UPowerKeyboardBacklight::kInterface),
                                          QLatin1String(method));
}

std::optional<int> intReply(const QDBusMessage& reply)
{
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() != 1)
        return std::nullopt;
    const QVariant value = reply.arguments().constFirst();
    if (value.metaType() != QMetaType::fromType<int>())
        return std::nullopt;
    return value.toInt();
}

bool usableMax(std::optional<int> max)
{
    return max && *max >= 1 && *max <= SysfsLed::kLargestPlausibleMax;
}
} // namespace

std::optional<int> UPowerKeyboardBacklight::probe(QDBusConnection bus)
{
    if (!bus.isConnected())
        return std::nullopt;
    const auto max =
        intReply(bus.call(methodCall("GetMaxBrightness"), QDBus::Block, kReadTimeoutMs));
    return usableMax(max) ? max : std::nullopt;
}

UPowerKeyboardBacklight::UPowerKeyboardBacklight(QDBusConnection bus, QString ledName,
                                                 std::optional<int> probedMax, QObject* parent)
    : KeyboardBacklight(parent)
    , m_bus(std::move(bus))
    , m_name(std::move(ledName))
    , m_watcher(new QDBusServiceWatcher(QLatin1String(kService), m_bus,
                                        QDBusServiceWatcher::WatchForRegistration |
                                            QDBusServiceWatcher::WatchForUnregistration,
                                        this))
{
    connect(m_watcher, &QDBusServiceWatcher::serviceRegistered, this,
            &UPowerKeyboardBacklight::onServiceRegistered);
    connect(m_watcher, &QDBusServiceWatcher::serviceUnregistered, this,
            &UPowerKeyboardBacklight::onServiceUnregistered);
    m_bus.connect(QLatin1String(kService), QLatin1String(kObjectPath), QLatin1String(kInterface),
                  QStringLiteral("BrightnessChanged"), this, SLOT(onBrightnessChanged(int)));
    m_bus.connect(QLatin1String(kService), QLatin1String(kObjectPath), QLatin1String(kInterface),
                  QStringLiteral("BrightnessChangedWithSource"), this,
                  SLOT(onBrightnessChangedWithSource(int, QString)));
    readState(probedMax);
}

bool UPowerKeyboardBacklight::isPresent() const
{
    return m_max > 0;
}

bool UPowerKeyboardBacklight::canWrite() const
{
    return m_running && isPresent();
}

QString UPowerKeyboardBacklight::writerName() const
{
    return canWrite() ? QStringLiteral("UPower") : QString();
}

QString UPowerKeyboardBacklight::unavailableReason() const
{
    if (!m_running)
        return QStringLiteral("UPower is not running, so the keyboard backlight cannot be "
                              "changed.");
    if (!isPresent())
        return QStringLiteral("UPower no longer serves a keyboard backlight.");
    return {};
}

bool UPowerKeyboardBacklight::setBrightness(int raw)
{
    if (!canWrite())
        return false;
    const int value = std::clamp(raw, 0, m_max);
    const quint64 id = m_nextCall++;
    m_unanswered.push_back({id, value});
    if (m_unanswered.size() > kUnansweredLimit)
        m_unanswered.pop_front();
    auto call = methodCall("SetBrightness");
    call.setArguments({value});
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, id](QDBusPendingCallWatcher* finished) {
                finished->deleteLater();
                answered(id);
                const QDBusPendingReply<> reply = *finished;
                if (reply.isError() && !m_loggedWriteError) {
                    m_loggedWriteError = true;
                    qCWarning(lcBacklight).noquote()
                        << "UPower did not set the brightness:" << reply.error().message();
                }
            });
    return true;
}

std::optional<int> UPowerKeyboardBacklight::brightness()
{
    if (!canWrite())
        return std::nullopt;
    // A write straight to sysfs changes the value without any signal, so ask every time.
    const auto value = callForInt("GetBrightness");
    if (!value || *value < 0)
        return std::nullopt;
    m_current = std::min(*value, m_max);
    return m_current;
}

void UPowerKeyboardBacklight::onBrightnessChanged(int value)
{
    if (m_hasSourceSignal)
        return;
    m_lastPlainValue = value;
    adopt(value, false);
}

void UPowerKeyboardBacklight::onBrightnessChangedWithSource(int value, const QString& source)
{
    if (!m_hasSourceSignal) {
        m_hasSourceSignal = true;
        // The first of these follows the BrightnessChanged already taken for the same change.
        if (m_lastPlainValue == value)
            return;
    }
    adopt(value, source == QLatin1String("internal"));
}

void UPowerKeyboardBacklight::readState(std::optional<int> knownMax)
{
    // A maximum UPower answered a moment ago also says that it runs.
    const bool known = usableMax(knownMax);
    const auto max = known ? knownMax : callForInt("GetMaxBrightness");
    m_running = known || (m_bus.interface() &&
                          m_bus.interface()->isServiceRegistered(QLatin1String(kService)));
    m_max = usableMax(max) ? *max : 0;
    m_current.reset();
    m_unanswered.clear();
    if (isPresent())
        brightness();
}

void UPowerKeyboardBacklight::onServiceRegistered()
{
    readState();
    qCInfo(lcBacklight).noquote() << "UPower is back; keyboard backlight maximum" << m_max;
    emit availabilityChanged();
}

void UPowerKeyboardBacklight::onServiceUnregistered()
{
    m_running = false;
    m_current.reset();
    m_unanswered.clear();
    qCWarning(lcBacklight) << "UPower stopped; the keyboard backlight is left as it is";
    emit availabilityChanged();
}

void UPowerKeyboardBacklight::adopt(int value, bool fromHardware)
{
    if (!canWrite() || value < 0)
        return;
    value = std::min(value, m_max);
    ChangeOrigin origin = ChangeOrigin::elsewhere;
    if (!fromHardware) {
        // Calls are announced in the order sent: one announced means the ones before it were
        // answered already, their answers still on the way to us.
        const auto it = std::find_if(m_unanswered.begin(), m_unanswered.end(),
                                     [value](const Call& call) { return call.value == value; });
        if (it != m_unanswered.end()) {
            origin = ChangeOrigin::ours;
            m_unanswered.erase(m_unanswered.begin(), std::next(it));
        }
    }
    // Sent even when the value is the one shown: the keys may land on a value a fade wrote.
    m_current = value;
    emit brightnessChanged(value, origin);
}

void UPowerKeyboardBacklight::answered(quint64 call)
{
    // Announced before answered: a call still here when its answer comes was not applied, or
    // changed nothing UPower tells of; nothing of its value that arrives later is ours.
    const auto it = std::find_if(m_unanswered.begin(), m_unanswered.end(),
                                 [call](const Call& sent) { return sent.id == call; });
    if (it != m_unanswered.end())
        m_unanswered.erase(it);
}

std::optional<int> UPowerKeyboardBacklight::callForInt(const char* method) const
{
    return intReply(m_bus.call(methodCall(method), QDBus::Block, kReadTimeoutMs));
}

} // namespace vespera::platform
