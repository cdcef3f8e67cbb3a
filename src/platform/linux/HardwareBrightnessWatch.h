#pragma once

#include <QObject>
#include <QSocketNotifier>
#include <QString>
#include <memory>
#include <optional>

namespace vespera::platform {

// Tells when the hardware itself changed an LED (brightness keys handled by the firmware).
// The kernel reports that through the LED's brightness_hw_changed attribute, which only drivers
// able to see such changes have: it wakes poll() with POLLPRI and must be read again after
// each wake-up, or it keeps waking.
class HardwareBrightnessWatch final : public QObject {
    Q_OBJECT

public:
    static constexpr const char* kAttribute = "brightness_hw_changed";

    // Watches the attribute of the LED in ledDirectory; null when it is absent or unreadable.
    static std::unique_ptr<HardwareBrightnessWatch> open(const QString& ledDirectory);

    // Watches fd, which it takes over, waking on `wakesOn`: the attribute wakes as an
    // exception; anything else standing in for it may wake as readable.
    HardwareBrightnessWatch(int fd, QSocketNotifier::Type wakesOn, QObject* parent = nullptr);
    ~HardwareBrightnessWatch() override;

    // False once the attribute failed to read (the device went away): it is watched no more.
    bool isWatching() const;

signals:
    // The hardware changed the LED; value is what the attribute says it set, when it says.
    void changed(std::optional<int> value);

private:
    void wokeUp();

    int m_fd;
    QSocketNotifier m_notifier;
};

} // namespace vespera::platform
