/*
 * Finds the keyboard backlight's registry entry once, at construction, and then answers reads from
 * it. The entry is looked up by name, then by class; a connection is tried and the property table
 * is searched for a known brightness key, but neither result decides availability. Later reads
 * take the lock, copy the whole table afresh through the service object and pick out what they
 * need, so no reading is cached. The setters throw without touching the registry.
 */
#include "IOKitPWMBackend.h"

#include "engine/BrightnessError.h"
#include "platform/PropertyValues.h"

#include <algorithm>

namespace vespera {

namespace {
const QString kDriverEntryName = QStringLiteral("kbd-backlight");
const QString kDriverClassName = QStringLiteral("AppleARMBacklight");
const QString kHighPeriodKey = QStringLiteral("high-period");
constexpr quint32 kDefaultConnectionType = 0;
} // namespace

IOKitPWMBackend::IOKitPWMBackend(platform::IORegistry& registry)
    : m_registry(registry)
{
    findService();
}

IOKitPWMBackend::~IOKitPWMBackend()
{
    // Zero stands for "not held" in both handles, so a failed lookup or open leaves nothing to
    // give back. The connection was opened on the service, so it goes first.
    if (m_connection != 0)
        m_registry.serviceClose(m_connection);
    if (m_service != 0)
        m_registry.objectRelease(m_service);
}

const QStringList& IOKitPWMBackend::propertyKeys()
{
    static const QStringList keys{QStringLiteral("target-brightness"), QStringLiteral("brightness"),
                                  QStringLiteral("set-duty-cycle"), QStringLiteral("duty-cycle")};
    return keys;
}

QString IOKitPWMBackend::name() const
{
    return QStringLiteral("IOKit PWM");
}

bool IOKitPWMBackend::isAvailable() const
{
    std::lock_guard guard(m_lock);
    return m_service != 0;
}

void IOKitPWMBackend::findService()
{
    m_service = m_registry.getMatchingService(platform::ServiceMatching::name(kDriverEntryName));
    if (m_service == 0)
        m_service =
            m_registry.getMatchingService(platform::ServiceMatching::ofClass(kDriverClassName));
    if (m_service == 0)
        return;

    // A failed open is not fatal: properties are read through the service itself, so the backend
    // stays available with m_useConnection false.
    const platform::KernReturn result =
        m_registry.serviceOpen(m_service, kDefaultConnectionType, &m_connection);
    if (result == platform::kKernSuccess && m_connection != 0)
        m_useConnection = true;

    probePropertyKeys();
}

void IOKitPWMBackend::probePropertyKeys()
{
    if (m_service == 0)
        return;
    const auto table = copyProperties();
    if (!table)
        return;
    // The order of the list decides, not the order in the table: with both "brightness" and
    // "duty-cycle" present, "brightness" is kept.
    for (const QString& key : propertyKeys()) {
        if (table->contains(key)) {
            m_workingPropertyKey = key;
            return;
        }
    }
}

// Takes no lock itself, because readHighPeriod and dumpProperties call it with m_lock held and a
// std::mutex cannot be locked twice by one thread.
std::optional<QVariantMap> IOKitPWMBackend::copyProperties() const
{
    QVariant properties;
    if (m_registry.createProperties(m_service, &properties) != platform::kKernSuccess)
        return std::nullopt;
    // Anything but a map counts as no table, so callers never mistake a wrong type for an empty
    // one.
    if (properties.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return properties.toMap();
}

std::optional<qint64> IOKitPWMBackend::readHighPeriod()
{
    std::lock_guard guard(m_lock);
    if (m_service == 0)
        return std::nullopt;
    const auto table = copyProperties();
    if (!table)
        return std::nullopt;
    const auto it = table->constFind(kHighPeriodKey);
    if (it == table->constEnd())
        return std::nullopt;
    const auto value = platform::toSignedInteger(*it);
    if (!value)
        return std::nullopt;
    // A driver reading outside one period is a glitch; limited here, nothing downstream can
    // overflow on it.
    return std::clamp<qint64>(*value, 0, kTotalPeriod);
}

std::optional<QVariantMap> IOKitPWMBackend::dumpProperties()
{
    std::lock_guard guard(m_lock);
    if (m_service == 0)
        return std::nullopt;
    return copyProperties();
}

void IOKitPWMBackend::setBrightness(float, qint64)
{
    throw BrightnessError(BrightnessError::Case::setBrightnessFailed);
}

void IOKitPWMBackend::setAutoBrightness(bool)
{
    throw BrightnessError(BrightnessError::Case::setBrightnessFailed);
}

void IOKitPWMBackend::setIdleDimmingSuspended(bool)
{
    throw BrightnessError(BrightnessError::Case::setBrightnessFailed);
}

} // namespace vespera
