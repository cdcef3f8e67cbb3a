#include "engine/RawLevelTechnique.h"

#include "platform/Scheduler.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vespera {

RawLevelTechnique::RawLevelTechnique(platform::KeyboardBacklight& backlight,
                                     platform::Scheduler& scheduler, QObject* parent)
    : BacklightTechnique(parent)
    , m_backlight(backlight)
    , m_scheduler(scheduler)
    , m_map(backlight.isPresent() ? backlight.maxBrightness() : 0)
{
    // Nothing is written at start: what the device shows is the level until one is picked.
    if (m_backlight.isPresent()) {
        m_currentRaw = std::clamp(m_backlight.brightness().value_or(0), 0, m_map.maxRaw());
        m_shownLevel = m_map.nearestLevel(m_currentRaw);
        m_levelFoundAtStart = m_shownLevel;
    }
    connect(&m_backlight, &platform::KeyboardBacklight::brightnessChanged, this,
            &RawLevelTechnique::deviceChanged);
    connect(&m_backlight, &platform::KeyboardBacklight::availabilityChanged, this,
            &RawLevelTechnique::availabilityChangedOnDevice);
}

RawLevelTechnique::~RawLevelTechnique() = default;

QString RawLevelTechnique::name() const
{
    return isAvailable() ? m_backlight.writerName() : QStringLiteral("None");
}

bool RawLevelTechnique::isAvailable() const
{
    return m_backlight.isPresent() && m_backlight.canWrite() && m_map.maxRaw() > 0;
}

QString RawLevelTechnique::unavailableReason() const
{
    if (!m_backlight.isPresent() || m_map.maxRaw() == 0)
        return QStringLiteral("No keyboard backlight found.");
    if (!m_backlight.canWrite()) {
        const QString reason = m_backlight.unavailableReason();
        return reason.isEmpty() ? QStringLiteral("The keyboard backlight cannot be set.") : reason;
    }
    return {};
}

int RawLevelTechnique::nextDistinctLevel(int level, int direction) const
{
    return m_map.nextDistinctLevel(level, direction);
}

QStringList RawLevelTechnique::describe() const
{
    QStringList lines = {
        QStringLiteral("Keyboard backlight: ") +
            (m_backlight.isPresent() ? m_backlight.name() : QStringLiteral("none")),
        QStringLiteral("Max brightness: ") + QString::number(m_map.maxRaw()),
        QStringLiteral("Writer: ") +
            (m_backlight.canWrite() ? m_backlight.writerName() : QStringLiteral("none")),
    };
    if (!isAvailable())
        lines.append(QStringLiteral("Not writable: ") + unavailableReason());
    const std::optional<int> now =
        m_backlight.isPresent() ? m_backlight.brightness() : std::optional<int>();
    lines.append(QStringLiteral("Raw value now: ") +
                 (now ? QString::number(*now) : QStringLiteral("N/A")));
    // The level this program shows (or brings back after inactivity) and the light it stands
    // for, so a report tells what the level should look like on this LED. The share is of
    // full light, not of the raw maximum: a dim level may round up to a brighter raw value.
    lines.append(QStringLiteral("Raw for level %1: %2 of %3 (asks for %4% of full light)")
                     .arg(m_shownLevel)
                     .arg(m_map.raw(m_shownLevel))
                     .arg(m_map.maxRaw())
                     .arg(QString::number(RawLevelMap::share(m_shownLevel) * 100, 'g', 4)));
    return lines;
}

// --- what the controller asks for ---

void RawLevelTechnique::show(int level, int /*previousLevel*/)
{
    m_shownLevel = level;
    fadeTo(m_map.raw(level), kLevelChangeDuration);
}

void RawLevelTechnique::goDark(Dark why, int /*level*/)
{
    switch (why) {
    case Dark::off:
        m_shownLevel = 0;
        fadeTo(0, kLevelChangeDuration);
        break;
    case Dark::idle:
        fadeTo(0, kIdleFadeOutDuration);
        break;
    case Dark::sleep:
        // Sleep does not wait for a fade: dark in one write.
        m_fadeTimer.cancel();
        if (m_currentRaw != 0)
            write(0);
        break;
    }
}

void RawLevelTechnique::wake(int level)
{
    m_shownLevel = level;
    fadeTo(m_map.raw(level), kWakeDuration);
}

void RawLevelTechnique::refreshFromDevice()
{
    // Mid-fade the device is expected to differ; it is read once the fade has ended.
    if (!m_backlight.isPresent() || m_fadeTimer.isActive())
        return;
    const std::optional<int> now = m_backlight.brightness();
    // Compared as adopted: a reading past the range would otherwise count as a change at
    // every look, and each adoption restarts the inactivity count.
    if (now && std::clamp(*now, 0, m_map.maxRaw()) != m_currentRaw)
        adopt(*now);
}

// --- fades ---

void RawLevelTechnique::fadeTo(int target, double duration)
{
    m_fadeTimer.cancel();
    if (!isAvailable())
        return;
    const int steps = std::abs(target - m_currentRaw);
    if (steps == 0)
        return;
    // The first write goes out at once and the last at `duration`.
    const int maxWrites = std::max(1, static_cast<int>(duration / kMinStepInterval) + 1);
    m_fadeFrom = m_currentRaw;
    m_fadeTo = target;
    m_fadeWrites = std::min(steps, maxWrites);
    m_fadeIndex = 0;
    // A wake or a key press shows without delay.
    fadeStep();
    if (m_fadeIndex < m_fadeWrites) {
        const double interval = duration / (m_fadeWrites - 1);
        m_fadeTimer =
            m_scheduler.repeating(interval, interval, kStepLeeway, [this] { fadeStep(); });
    }
}

void RawLevelTechnique::fadeStep()
{
    ++m_fadeIndex;
    const double progress = static_cast<double>(m_fadeIndex) / m_fadeWrites;
    const int value =
        m_fadeFrom + static_cast<int>(std::lround((m_fadeTo - m_fadeFrom) * progress));
    if (m_fadeIndex >= m_fadeWrites)
        m_fadeTimer.cancel();
    write(m_fadeIndex >= m_fadeWrites ? m_fadeTo : value);
}

void RawLevelTechnique::write(int raw)
{
    if (!isAvailable())
        return;
    // Noted first: the device may announce the change before the call returns.
    const int previousRaw = m_currentRaw;
    m_currentRaw = raw;
    m_unconfirmedWrites.push_back({raw});
    while (m_unconfirmedWrites.size() > kMaxRememberedWrites)
        m_unconfirmedWrites.pop_front();
    if (m_backlight.setBrightness(raw))
        return;
    // Refused: the device still shows what it showed.
    m_unconfirmedWrites.pop_back();
    m_currentRaw = previousRaw;
}

// --- changes on the device ---

void RawLevelTechnique::deviceChanged(int raw, platform::KeyboardBacklight::ChangeOrigin origin)
{
    // Only the backlight can tell an echo from a change that lands on a value we wrote (the
    // keys pressed mid-fade): a value alone proves nothing.
    if (origin == platform::KeyboardBacklight::ChangeOrigin::ours)
        ownWriteArrived(raw);
    else
        adopt(raw);
}

void RawLevelTechnique::ownWriteArrived(int raw)
{
    // Writes land in the order they went out: one arriving confirms the ones before it.
    const auto found = std::find_if(m_unconfirmedWrites.begin(), m_unconfirmedWrites.end(),
                                    [raw](const SentWrite& sent) { return sent.raw == raw; });
    if (found == m_unconfirmedWrites.end())
        return;
    const bool overtaken = found->overtaken;
    m_unconfirmedWrites.erase(m_unconfirmedWrites.begin(), found + 1);
    // A write still on its way when a change from elsewhere was adopted has landed after it,
    // or before it: once the last such write is in and nothing newer follows, the device
    // itself says which.
    if (overtaken && m_unconfirmedWrites.empty() && !m_fadeTimer.isActive())
        refreshFromDevice();
}

void RawLevelTechnique::adopt(int raw)
{
    m_fadeTimer.cancel();
    for (SentWrite& sent : m_unconfirmedWrites)
        sent.overtaken = true;
    m_currentRaw = std::clamp(raw, 0, m_map.maxRaw());
    m_shownLevel = m_map.nearestLevel(m_currentRaw, m_shownLevel);
    emit levelChangedElsewhere(m_shownLevel);
}

void RawLevelTechnique::availabilityChangedOnDevice()
{
    m_fadeTimer.cancel();
    // A writer that went away answers nothing more.
    m_unconfirmedWrites.clear();
    m_map = RawLevelMap(m_backlight.isPresent() ? m_backlight.maxBrightness() : 0);
    emit availabilityChanged();
    // A writer back after a gap (a restart of the service) may find the LED changed
    // meanwhile: what it shows now is the level, as for any change made elsewhere.
    if (!m_backlight.isPresent())
        return;
    const std::optional<int> now = m_backlight.brightness();
    if (now && std::clamp(*now, 0, m_map.maxRaw()) != m_currentRaw)
        adopt(*now);
}

} // namespace vespera
