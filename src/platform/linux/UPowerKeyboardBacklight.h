#pragma once

#include "platform/KeyboardBacklight.h"

#include <QDBusConnection>
#include <deque>

class QDBusServiceWatcher;

namespace vespera::platform {

// The keyboard backlight UPower serves on the system bus. UPower labels every SetBrightness
// "external", ours included, and the keys (as the kernel reports them) "internal". It
// announces each call before it answers it, one call at a time in the order sent, so an
// "external" change is ours only while a call of that value is still unanswered; a value we
// asked for earlier proves nothing. UPower may stop and start again while we run; then the
// range is read afresh.
class UPowerKeyboardBacklight final : public KeyboardBacklight {
    Q_OBJECT

public:
    static constexpr const char* kService = "org.freedesktop.UPower";
    static constexpr const char* kObjectPath = "/org/freedesktop/UPower/KbdBacklight";
    static constexpr const char* kInterface = "org.freedesktop.UPower.KbdBacklight";

    // The maximum UPower reports, when it serves a usable keyboard backlight.
    static std::optional<int> probe(QDBusConnection bus);

    // ledName: the LED UPower drives, as far as we can tell from sysfs. probedMax: what
    // probe() just answered, so the start asks UPower once less; without it, it is asked.
    UPowerKeyboardBacklight(QDBusConnection bus, QString ledName,
                            std::optional<int> probedMax = std::nullopt, QObject* parent = nullptr);

    bool isPresent() const override;
    QString name() const override { return m_name; }
    int maxBrightness() const override { return m_max; }
    bool canWrite() const override;
    QString writerName() const override;
    QString unavailableReason() const override;
    bool setBrightness(int raw) override;
    std::optional<int> brightness() override;

private slots:
    void onBrightnessChanged(int value);
    void onBrightnessChangedWithSource(int value, const QString& source);

private:
    // Asks for everything again, after a start or when UPower came back.
    // Asks UPower for its maximum unless `knownMax` is one it gave a moment ago.
    void readState(std::optional<int> knownMax = std::nullopt);
    void onServiceRegistered();
    void onServiceUnregistered();
    void adopt(int value, bool fromHardware);
    void answered(quint64 call);
    std::optional<int> callForInt(const char* method) const;

    QDBusConnection m_bus;
    QString m_name;
    QDBusServiceWatcher* m_watcher;
    bool m_running = false;
    int m_max = 0;
    std::optional<int> m_current;
    struct Call {
        quint64 id;
        int value;
    };
    // SetBrightness calls neither announced nor answered yet, oldest first.
    std::deque<Call> m_unanswered;
    quint64 m_nextCall = 0;
    // UPower sends BrightnessChanged and BrightnessChangedWithSource for one change; once the
    // second is known to come, the first carries nothing new.
    bool m_hasSourceSignal = false;
    // What the last BrightnessChanged reported, until the source signal is known to follow.
    std::optional<int> m_lastPlainValue;
    bool m_loggedWriteError = false;
};

} // namespace vespera::platform
