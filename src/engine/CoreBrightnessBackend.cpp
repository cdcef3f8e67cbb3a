/*
 * Drives the keyboard backlight through a client object created from a system framework that is
 * loaded at run time. The constructor opens the library, makes the client and keeps the first
 * keyboard identifier it reports; if a step fails, the object still exists but counts as
 * unavailable. Later calls take m_lock, check for client and keyboard, and ask whether the client
 * has a method before calling it. Setters throw BrightnessError without a client, while the
 * queries answer false or zero.
 */
#include "CoreBrightnessBackend.h"

#include "engine/BrightnessError.h"
#include "platform/LogCategories.h"
#include "platform/PropertyValues.h"

#include <cmath>

namespace vespera {

namespace {

namespace names = platform::selectors;

const char* boolText(bool value)
{
    return value ? "true" : "false";
}

// An identifier as the number object's unsigned 64-bit value. A floating value that has no
// such value (negative, too large, not finite) counts as no identifier.
std::optional<quint64> unsignedValue(const QVariant& number)
{
    if (!platform::isNumber(number))
        return std::nullopt;
    switch (number.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = number.toDouble();
        constexpr double limit = 18446744073709551616.0; // 2^64
        // The range is checked before the cast, since converting a value outside it to an integer
        // is undefined. 7.9 passes and gives 7; -0.5 gives none.
        if (!std::isfinite(d) || d < 0 || d >= limit)
            return std::nullopt;
        return static_cast<quint64>(d);
    }
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
        return number.toULongLong();
    default:
        // Signed integers wrap, as the number object's unsigned accessor does.
        return static_cast<quint64>(number.toLongLong());
    }
}

double nonNegative(double value)
{
    return value >= 0 ? value : 0; // NaN fails the comparison and gives 0 as well
}

} // namespace

CoreBrightnessBackend::CoreBrightnessBackend(platform::DynamicLoader& loader)
{
    // No lock is taken while loading, as no other thread can have the object yet.
    loadFramework(loader);
}

CoreBrightnessBackend::~CoreBrightnessBackend()
{
    // The client's code lives in the library: release it before the library is closed.
    m_client.reset();
    m_frameworkHandle.reset();
}

QString CoreBrightnessBackend::name() const
{
    return QStringLiteral("CoreBrightness");
}

bool CoreBrightnessBackend::isAvailable() const
{
    std::lock_guard guard(m_lock);
    return hasClientAndKeyboard();
}

bool CoreBrightnessBackend::canFade() const
{
    std::lock_guard guard(m_lock);
    return hasClientAndKeyboard() && m_client->respondsToSelector(names::kSetBrightnessFadeSpeed);
}

void CoreBrightnessBackend::loadFramework(platform::DynamicLoader& loader)
{
    auto handle = loader.open(kFrameworkPath, platform::DynamicLoader::kLazyBinding);
    if (!handle) {
        qCCritical(lcCoreBrightness, "dlopen failed");
        return;
    }
    // Kept even if a later step fails, so the library stays open until the destructor.
    m_frameworkHandle = std::move(handle);

    if (m_frameworkHandle->lookUpClass(kClientClassName) != platform::ClassLookup::Found) {
        qCCritical(lcCoreBrightness, "KeyboardBrightnessClient class not found");
        return;
    }
    m_client = m_frameworkHandle->makeInstance(kClientClassName);
    if (!m_client || !m_client->respondsToSelector(names::kCopyKeyboardBacklightIDs))
        return;

    const QVariant ids = m_client->copyKeyboardBacklightIDs();
    // The answer is an untyped variant, so its type is checked before it is read as a list;
    // anything else leaves the keyboard unset.
    if (!ids.isValid() || ids.typeId() != QMetaType::QVariantList)
        return;
    const QVariantList list = ids.toList();
    if (list.isEmpty())
        return;
    // Only the first identifier is used, so with several keyboards the later ones are not driven.
    const auto id = unsignedValue(list.first());
    if (!id)
        return;
    m_keyboardID = id;
    qCInfo(lcCoreBrightness, "Keyboard ID: %llu", static_cast<unsigned long long>(*id));
}

// The setters call this with m_lock already held, so it takes no lock itself. Once it returns,
// they can dereference m_client and m_keyboardID.
void CoreBrightnessBackend::requireClient() const
{
    if (!hasClientAndKeyboard())
        throw BrightnessError(BrightnessError::Case::clientCreationFailed);
}

// Prefers the client's fading setter and falls back to the plain one, which takes no fade speed.
// It throws when there is no client or keyboard, or when neither setter exists.
void CoreBrightnessBackend::setBrightness(float brightness, qint64 fadeSpeed)
{
    std::lock_guard guard(m_lock);
    requireClient();
    if (m_client->respondsToSelector(names::kSetBrightnessFadeSpeed)) {
        const bool result =
            m_client->setBrightnessFadeSpeed(brightness, fadeSpeed, true, *m_keyboardID);
        // A client without the read-back still gets its brightness; there is just nothing
        // honest to log.
        if (!m_client->respondsToSelector(names::kBrightnessForKeyboard))
            return;
        const float readBack = m_client->brightnessForKeyboard(*m_keyboardID);
        qCInfo(lcCoreBrightness, "setBrightness(%f, fade=%lld) → %s, readback=%f",
               static_cast<double>(brightness), static_cast<long long>(fadeSpeed), boolText(result),
               static_cast<double>(readBack));
        return;
    }
    if (m_client->respondsToSelector(names::kSetBrightness)) {
        m_client->setBrightness(brightness, *m_keyboardID);
        return;
    }
    throw BrightnessError(BrightnessError::Case::setBrightnessFailed);
}

void CoreBrightnessBackend::setAutoBrightness(bool enabled)
{
    std::lock_guard guard(m_lock);
    requireClient();
    // A client without this method is passed over silently; only a missing client or keyboard
    // throws.
    if (!m_client->respondsToSelector(names::kEnableAutoBrightness))
        return;
    m_client->enableAutoBrightness(enabled, *m_keyboardID);
    qCInfo(lcCoreBrightness, "setAutoBrightness(%s)", boolText(enabled));
}

void CoreBrightnessBackend::setIdleDimmingSuspended(bool suspended)
{
    std::lock_guard guard(m_lock);
    requireClient();
    if (!m_client->respondsToSelector(names::kSuspendIdleDimming))
        return;
    m_client->suspendIdleDimming(suspended, *m_keyboardID);
    qCInfo(lcCoreBrightness, "suspendIdleDimming(%s)", boolText(suspended));
}

double CoreBrightnessBackend::idleDimTime()
{
    std::lock_guard guard(m_lock);
    // Unlike the setters, this does not throw: a missing client, keyboard or method gives 0, as
    // does a negative or NaN answer.
    if (!hasClientAndKeyboard() || !m_client->respondsToSelector(names::kIdleDimTimeForKeyboard))
        return 0;
    return nonNegative(m_client->idleDimTimeForKeyboard(*m_keyboardID));
}

void CoreBrightnessBackend::observeIdleDimTime(std::function<void(double)> handler)
{
    std::lock_guard guard(m_lock);
    if (!handler || !hasClientAndKeyboard() ||
        !m_client->respondsToSelector(names::kRegisterNotificationForKeys))
        return;
    const QString key = QString::fromLatin1(kIdleDimTimeKey);
    // The callback holds its own key and handler and not this object, so it does not reach back
    // into the backend or its lock.
    m_client->registerNotificationForKeys(
        {key}, *m_keyboardID,
        [key, handler = std::move(handler)](const QVariant& name, const QVariant& value) {
            if (name.typeId() != QMetaType::QString || name.toString() != key)
                return;
            // A value that does not convert to a number reaches the handler as 0, the same as a
            // negative one.
            handler(nonNegative(platform::toDouble(value).value_or(0)));
        });
}

} // namespace vespera
