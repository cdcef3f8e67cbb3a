#pragma once

#include "platform/NotificationCenter.h"
#include "platform/TimerHandle.h"

#include <QList>
#include <QPointer>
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
class SimUpdater;
} // namespace sim

// What the person at the simulated Mac and the machine itself can do: use the keyboards
// and the pointer (once, or over and over to keep the machine busy), attach or remove an
// external keyboard, sleep and wake the display and the system, wake in the dark, choose
// the system's keyboard idle-dim time, and have the updater offer a downloaded update.
// The keys show the machine's state; it is read again after every action, on every sleep
// and wake notification, whenever the controls are shown and when the pointer comes in.
class SimulatedMacControls : public QWidget {
    Q_OBJECT

public:
    // What the person does; each can also repeat.
    enum class Activity { typeBuiltIn, typeExternal, pressModifier, movePointer };
    static constexpr std::array<Activity, 4> kActivities{
        Activity::typeBuiltIn, Activity::typeExternal, Activity::pressModifier,
        Activity::movePointer};
    // The keyboard idle-dim times the system's Keyboard settings offer, in seconds; 0 is never.
    static constexpr std::array<double, 6> kIdleDimTimes{5, 10, 30, 60, 300, 0};
    static constexpr double kRepeatInterval = 1.0;
    static constexpr double kRepeatLeeway = 0.05;
    // The version of the update "Offer update" announces.
    static inline const QString kOfferedVersion = QStringLiteral("2.0.0");

    static constexpr int kPadding = 16;
    static constexpr int kSectionSpacing = 14;
    static constexpr int kCaptionSpacing = 6;
    static constexpr int kKeySpacing = 8;
    static constexpr int kRowSpacing = 6;
    static constexpr int kCaptionPixelSize = 11;

    SimulatedMacControls(sim::SimulatedMac& mac, sim::SimUpdater* updater,
                         QWidget* parent = nullptr);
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

    bool isRepeating(Activity activity) const;
    void setRepeating(Activity activity, bool repeating);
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
    bool canPerform(Activity activity) const;
    void perform(Activity activity);
    void offerUpdate();
    PaintedItem* addCaption(QVBoxLayout* stack, const QString& text);

    sim::SimulatedMac& m_mac;
    QPointer<sim::SimUpdater> m_updater;
    std::array<MachineKey*, 4> m_activityKeys{};
    std::array<MachineKey*, 4> m_repeatKeys{};
    std::array<platform::TimerHandle, 4> m_repeats;
    MachineKey* m_externalKeyboardKey = nullptr;
    MachineKey* m_displayKey = nullptr;
    MachineKey* m_systemKey = nullptr;
    MachineKey* m_darkWakeKey = nullptr;
    MachineKey* m_offerUpdateKey = nullptr;
    QList<MachineKey*> m_idleDimKeys;
    std::vector<std::pair<PaintedItem*, QString>> m_captions;
    std::vector<platform::NotificationCenter::Token> m_observers;
    QString m_offerResult;
};

} // namespace vespera
