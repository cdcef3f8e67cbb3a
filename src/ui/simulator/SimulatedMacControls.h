#pragma once

#include "SimulatedMacActions.h"
#include "platform/NotificationCenter.h"

#include <QList>
#include <QString>
#include <QWidget>
#include <array>
#include <optional>
#include <vector>

class QVBoxLayout;

namespace vespera {

class MachineKey;
class PaintedItem;

namespace sim {
class SimulatedMac;
} // namespace sim

// What the person at the simulated Mac and the machine itself can do: use the keyboards
// and the pointer (once, or over and over to keep the machine busy), attach or remove an
// external keyboard, sleep and wake the display and the system, wake in the dark, choose
// the system's keyboard idle-dim time, and have the updater offer a downloaded update.
// The keys show the machine's state; it is read again after every action, on every sleep
// and wake notification, whenever the controls are shown and when the pointer comes in.
// What they set going lives on in `actions`, without them.
class SimulatedMacControls : public QWidget {
    Q_OBJECT

public:
    using Activity = SimulatedMacActions::Activity;
    // The keyboard idle-dim times the system's Keyboard settings offer, in seconds; 0 is never.
    static constexpr std::array<double, 6> kIdleDimTimes{5, 10, 30, 60, 300, 0};

    static constexpr int kPadding = 16;
    static constexpr int kSectionSpacing = 14;
    static constexpr int kCaptionSpacing = 6;
    static constexpr int kKeySpacing = 8;
    static constexpr int kRowSpacing = 6;
    static constexpr int kCaptionPixelSize = 11;

    explicit SimulatedMacControls(SimulatedMacActions& actions, QWidget* parent = nullptr);
    ~SimulatedMacControls() override;

    MachineKey& activityKey(Activity activity) const;
    MachineKey& repeatKey(Activity activity) const;
    MachineKey& externalKeyboardKey() const { return *m_externalKeyboardKey; }
    MachineKey& displayKey() const { return *m_displayKey; }
    MachineKey& systemKey() const { return *m_systemKey; }
    MachineKey& darkWakeKey() const { return *m_darkWakeKey; }
    MachineKey& offerUpdateKey() const { return *m_offerUpdateKey; }
    // In the order of kIdleDimTimes.
    const QList<MachineKey*>& idleDimKeys() const { return m_idleDimKeys; }

    // Reads the machine's state into the keys.
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void enterEvent(QEnterEvent* event) override;

private:
    // The update key's detail: before an offer (empty), or after one, taken or not.
    static QString offerText(std::optional<bool> taken);
    static std::size_t indexOf(Activity activity);
    PaintedItem* addCaption(QVBoxLayout* stack, const QString& text);

    SimulatedMacActions& m_actions;
    sim::SimulatedMac& m_mac;
    std::array<MachineKey*, 4> m_activityKeys{};
    std::array<MachineKey*, 4> m_repeatKeys{};
    MachineKey* m_externalKeyboardKey = nullptr;
    MachineKey* m_displayKey = nullptr;
    MachineKey* m_systemKey = nullptr;
    MachineKey* m_darkWakeKey = nullptr;
    MachineKey* m_offerUpdateKey = nullptr;
    QList<MachineKey*> m_idleDimKeys;
    std::vector<std::pair<PaintedItem*, QString>> m_captions;
    std::vector<platform::NotificationCenter::Token> m_observers;
};

} // namespace vespera
