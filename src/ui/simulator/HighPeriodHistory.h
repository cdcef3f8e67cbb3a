#pragma once

#include "RingBuffer.h"
#include "platform/TimerHandle.h"

#include <QObject>
#include <cstddef>
#include <optional>
#include <vector>

namespace vespera {

class KeyboardBrightnessController;

namespace sim {
class SimulatedMac;
struct SentMessage;
} // namespace sim

// What the simulated backlight driver's high-period did lately, with what the controller
// aimed at and every brightness command it sent: the data behind the simulated Mac's plot.
//
// Sampling costs nothing while the machine is at rest: it runs only while a fade runs or
// the samples still change, and wakes up again when a brightness command is sent or the
// controller's state changes. A held sub-minimum level is always fading, so it is sampled
// for as long as it is held and watched. Unwatched (the window hidden), it keeps the marks
// and one sample per command and state change, and the sampling timer rests, so a hold
// nobody looks at wakes the program no more often than the controller does. Samples and
// marks live in bounded ring buffers.
class HighPeriodHistory : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isSampling READ isSampling NOTIFY isSamplingChanged)

public:
    // Which half of the hold ran when a sample was taken; none outside a hold.
    enum class HoldPhase { none, up, down };

    struct Sample {
        double time;    // virtual uptime
        int highPeriod; // what a registry read returned then
        int target;     // the high-period the controller aimed at; 0 while it keeps dark
        HoldPhase phase;
    };

    struct CommandMark {
        double time;
        float brightness;
        qint64 fadeSpeed; // 0 for a command without a fade
    };

    // How far back the plot looks.
    static constexpr double kWindow = 30.0;
    // About three pixel columns of the plot at its usual width: the plot still moves on
    // smoothly, a held reading changes far more slowly, and every sample is a frame of the
    // window.
    static constexpr double kSampleInterval = 0.12;
    static constexpr double kSampleLeeway = 0.012;
    // With no fade running, sampling stops once the samples have not changed for this long.
    static constexpr double kSettleTime = 0.5;
    // Room for more than twice the window at the sampling rate, and for the marks of a busy
    // minute.
    static constexpr std::size_t kSampleCapacity = 1024;
    static constexpr std::size_t kMarkCapacity = 512;

    HighPeriodHistory(sim::SimulatedMac& mac, KeyboardBrightnessController& controller,
                      QObject* parent = nullptr);
    ~HighPeriodHistory() override;

    double now() const;
    // Oldest first. There is always at least one sample: the first is taken at construction.
    std::vector<Sample> samples() const { return m_samples.toVector(); }
    const Sample& latest() const { return m_samples.back(); }
    std::vector<CommandMark> marks() const { return m_marks.toVector(); }
    // The latest brightness command, also when it was sent before this history was made.
    std::optional<CommandMark> lastCommand() const { return m_lastCommand; }
    bool isSampling() const { return m_timer.isActive(); }
    // Whether anyone shows the samples; the periodic sampling runs only then.
    void setWatched(bool watched);

    // Something may change from now on: sample at once and keep sampling until it settles.
    void poke();

    // The high-period the controller aims at: level + 2 in the sub-minimum zone, the
    // standard brightness's share of the period above it, 0 when it keeps the keys dark.
    static int targetFor(const KeyboardBrightnessController& controller);

signals:
    // A sample or a command mark was added.
    void sampled();
    void isSamplingChanged();

private:
    void takeSample();
    void tick();
    void stopSampling();
    void noteCommand(const sim::SentMessage& message);
    HoldPhase currentPhase() const;

    sim::SimulatedMac& m_mac;
    KeyboardBrightnessController& m_controller;
    RingBuffer<Sample> m_samples{kSampleCapacity};
    RingBuffer<CommandMark> m_marks{kMarkCapacity};
    // The hold's fades have a speed of their own, which tells a hold from a climb.
    std::optional<CommandMark> m_lastCommand;
    double m_lastChange = 0;
    bool m_watched = true;
    int m_observer = 0;
    platform::TimerHandle m_timer;
};

} // namespace vespera
