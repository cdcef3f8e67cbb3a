#pragma once

#include "platform/TimerHandle.h"

#include <QObject>
#include <QString>
#include <array>
#include <optional>

namespace vespera {

namespace sim {
class SimulatedMac;
} // namespace sim

// What the simulated Mac's controls set going: the person's activities, done once or over
// and over to keep the machine busy, and the update the updater offered. It lives as long
// as the machine, so closing the window (which deletes it) stops nothing, and a window
// built again shows what still goes on.
class SimulatedMacActions : public QObject {
    Q_OBJECT

public:
    // What the person does; each can also repeat.
    enum class Activity { typeBuiltIn, typeExternal, pressModifier, movePointer };
    static constexpr std::array<Activity, 4> kActivities{
        Activity::typeBuiltIn, Activity::typeExternal, Activity::pressModifier,
        Activity::movePointer};
    static constexpr double kRepeatInterval = 1.0;
    static constexpr double kRepeatLeeway = 0.05;
    // The version of the update "Offer update" announces.
    static inline const QString kOfferedVersion = QStringLiteral("2.0.0");

    explicit SimulatedMacActions(sim::SimulatedMac& mac, QObject* parent = nullptr);
    ~SimulatedMacActions() override;

    sim::SimulatedMac& mac() const { return m_mac; }
    // Whether the program made an updater, which an update can be offered to.
    bool hasUpdater() const;

    // Typing on the external keyboard needs one attached.
    bool canPerform(Activity activity) const;
    void perform(Activity activity);
    bool isRepeating(Activity activity) const;
    void setRepeating(Activity activity, bool repeating);

    void attachExternalKeyboard();
    // Its repeat stops with it: nothing types on a keyboard that is gone.
    void removeExternalKeyboard();

    // Has the updater offer a downloaded update; whether the program took it, kept for
    // offerTaken().
    void offerUpdate();
    // The answer to the latest offer; none before the first.
    std::optional<bool> offerTaken() const { return m_offerTaken; }

signals:
    // A repeat started or stopped, the external keyboard came or went, or an offer was
    // answered.
    void changed();

private:
    static std::size_t indexOf(Activity activity);

    sim::SimulatedMac& m_mac;
    std::array<platform::TimerHandle, 4> m_repeats;
    std::optional<bool> m_offerTaken;
};

} // namespace vespera
