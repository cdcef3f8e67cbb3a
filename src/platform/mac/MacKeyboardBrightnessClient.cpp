/*
 * Turns the bridge's plain C calls on one brightness client into Qt values. The constructor takes
 * over the client handle and the destructor releases it. Getters start from zero or false and keep
 * that when the bridge says the message was not sent, while the identifier list separates nil, a
 * wrong type and an array. Notifications take the opposite path: a handler is stored for the life
 * of the process, its address goes to the bridge as context, and deliver rebuilds Qt values from
 * each change before calling it.
 */
#include "MacKeyboardBrightnessClient.h"

#include <QMutex>
#include <QVariantList>
#include <algorithm>
#include <forward_list>
#include <string>
#include <vector>

namespace vespera::platform::mac {

namespace {

// Identifiers read in one go; a longer list is read again at its full length.
constexpr long kIdentifierBatch = 8;

// Gives a valid QVariant that holds no number, string or list, so a caller can tell an answer of
// the wrong type from nil, which is an invalid QVariant.
QVariant notANumber()
{
    return QVariant(QMetaType(QMetaType::Nullptr), nullptr);
}

// A registration is never withdrawn and the framework may call it from any thread at any
// time, so its handler stays for the rest of the process.
struct Registration {
    KeyboardBrightnessClient::NotificationBlock block;
};

Registration& keepForever(KeyboardBrightnessClient::NotificationBlock block)
{
    static QMutex mutex;
    // List nodes do not move when others are added, so the address handed out stays good. The list
    // itself is never deleted, which keeps it out of static destruction at exit, when the
    // framework may still call.
    static auto* registrations = new std::forward_list<Registration>;
    QMutexLocker lock(&mutex);
    registrations->push_front(Registration{std::move(block)});
    return registrations->front();
}

void deliver(void* context, const VespPropertyChange* change)
{
    const auto& registration = *static_cast<const Registration*>(context);
    // Name and value each have three outcomes: a missing object leaves an invalid QVariant, an
    // object of another type gives the null-pointer marker, and only a readable one gives text or
    // a number.
    QVariant name;
    if (change->nameIsString)
        name = QString::fromUtf8(change->name);
    else if (change->hasName)
        name = notANumber();
    QVariant value;
    if (change->valueIsNumber)
        value = change->number;
    else if (change->hasValue)
        value = notANumber();
    registration.block(name, value);
}

} // namespace

MacKeyboardBrightnessClient::MacKeyboardBrightnessClient(VespClientRef client)
    : m_client(client)
{}

MacKeyboardBrightnessClient::~MacKeyboardBrightnessClient()
{
    vesp_client_release(m_client);
}

bool MacKeyboardBrightnessClient::respondsToSelector(std::string_view selector) const
{
    return vesp_client_responds(m_client, std::string(selector).c_str());
}

QVariant MacKeyboardBrightnessClient::copyKeyboardBacklightIDs()
{
    std::vector<VespIdentifier> ids(kIdentifierBatch);
    long count = 0;
    int kind = vesp_client_copy_keyboard_ids(m_client, ids.data(), kIdentifierBatch, &count);
    // With ten keyboards, the first call fills 8 entries and reports 10, so the vector grows to 10
    // and is read again. If there are 12 by then, count is cut to 10, the entries that were really
    // filled.
    if (kind == VespIdentifiersArray && count > kIdentifierBatch) {
        ids.resize(count);
        kind = vesp_client_copy_keyboard_ids(m_client, ids.data(), count, &count);
        count = std::min<long>(count, static_cast<long>(ids.size()));
    }
    switch (kind) {
    case VespIdentifiersArray: {
        QVariantList list;
        for (long i = 0; i < count; ++i)
            list.append(ids[i].isNumber ? QVariant::fromValue<quint64>(ids[i].value)
                                        : notANumber());
        return list;
    }
    case VespIdentifiersNotArray:
        return notANumber();
    default:
        return {};
    }
}

bool MacKeyboardBrightnessClient::setBrightnessFadeSpeed(float brightness, qint64 fadeSpeed,
                                                         bool commit, quint64 keyboard)
{
    bool result = false;
    return vesp_client_set_brightness_fade(m_client, brightness, fadeSpeed, commit, keyboard,
                                           &result) &&
           result;
}

void MacKeyboardBrightnessClient::setBrightness(float brightness, quint64 keyboard)
{
    vesp_client_set_brightness(m_client, brightness, keyboard);
}

float MacKeyboardBrightnessClient::brightnessForKeyboard(quint64 keyboard)
{
    float result = 0;
    return vesp_client_brightness(m_client, keyboard, &result) ? result : 0.0f;
}

void MacKeyboardBrightnessClient::enableAutoBrightness(bool enabled, quint64 keyboard)
{
    vesp_client_enable_auto_brightness(m_client, enabled, keyboard);
}

void MacKeyboardBrightnessClient::suspendIdleDimming(bool suspended, quint64 keyboard)
{
    vesp_client_suspend_idle_dimming(m_client, suspended, keyboard);
}

double MacKeyboardBrightnessClient::idleDimTimeForKeyboard(quint64 keyboard)
{
    double result = 0;
    return vesp_client_idle_dim_time(m_client, keyboard, &result) ? result : 0.0;
}

void MacKeyboardBrightnessClient::registerNotificationForKeys(const QStringList& keys,
                                                              quint64 keyboard,
                                                              NotificationBlock block)
{
    // Checked before keepForever, whose entries are never freed, so a client without this message
    // adds none.
    if (keys.isEmpty() || !respondsToSelector(selectors::kRegisterNotificationForKeys))
        return;
    std::vector<QByteArray> utf8;
    std::vector<const char*> names;
    utf8.reserve(keys.size());
    for (const QString& key : keys) {
        utf8.push_back(key.toUtf8());
        names.push_back(utf8.back().constData());
    }
    Registration& registration = keepForever(std::move(block));
    vesp_client_register_notification(m_client, names.data(), static_cast<long>(names.size()),
                                      keyboard, &deliver, &registration);
}

} // namespace vespera::platform::mac
