/*
 * Keeps a keyboard LED's raw value in memory, reports itself as present and writable, and counts
 * writes so that a caller can compare the counter before and after a fade.
 */
#pragma once

#include "platform/KeyboardBacklight.h"

#include <algorithm>

namespace vespera::bench {

// A keyboard LED kept in memory that counts what was written to it.
class MemoryBacklight final : public platform::KeyboardBacklight {
    Q_OBJECT
public:
    explicit MemoryBacklight(int max)
        : m_max(max)
    {}

    bool isPresent() const override { return true; }
    QString name() const override { return QStringLiteral("bench::kbd_backlight"); }
    int maxBrightness() const override { return m_max; }
    bool canWrite() const override { return true; }
    QString writerName() const override { return QStringLiteral("memory"); }
    QString unavailableReason() const override { return {}; }
    bool setBrightness(int raw) override
    {
        // Out-of-range values are clamped: with a maximum of 3, writing 5 stores 3.
        m_value = std::clamp(raw, 0, m_max);
        // Writes that leave the value unchanged count too, so redundant ones show.
        ++writes;
        return true;
    }
    std::optional<int> brightness() override { return m_value; }

    int value() const { return m_value; }
    long writes = 0;

private:
    int m_max;
    int m_value = 0;
};

} // namespace vespera::bench
