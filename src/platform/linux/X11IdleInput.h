#pragma once

#include "platform/IdleInput.h"
#include "platform/linux/BuiltInKeyboardRule.h"
#include "platform/linux/DesktopIdleDelay.h"

#include <QHash>
#include <QString>
#include <chrono>
#include <memory>
#include <optional>

class QSocketNotifier;
struct _XDisplay;

namespace vespera::platform {

// Input on an X server, on a connection of our own (Qt's stays untouched): the idle time from
// the MIT-SCREEN-SAVER extension, and XI2 raw key, button and motion events on the root window,
// each with its source device, read as they arrive. Pointer events are asked for only while a
// wake that counts them is armed, so a moving pointer costs nothing otherwise.
class X11IdleInput final : public IdleInput {
    Q_OBJECT

public:
    // displayName: empty for $DISPLAY. Null when the server cannot be reached or lacks XI 2.2,
    // or the XInput client library (libXi) is missing.
    // delay: the desktop's idle delay, preferred over the X screen saver's timeout; may be null.
    static std::unique_ptr<X11IdleInput> open(const QString& displayName, BuiltInKeyboardRule rule,
                                              std::unique_ptr<DesktopIdleDelay> delay);
    ~X11IdleInput() override;

    Abilities abilities() const override;
    double secondsSinceInput(const InputFilter& filter) const override;
    void refreshDevices() override;
    void watchForResume(const InputFilter& filter) override;
    void stopWatching() override;
    double systemIdleTimeout() const override;
    QString describeSources() const override;

    // The slave keyboards now known, by name, and whether each counts as built in.
    QHash<QString, bool> keyboards() const;

private:
    using Clock = std::chrono::steady_clock;
    struct Device {
        QString name;
        bool isKeyboard = false;
        bool isBuiltIn = false;
    };

    X11IdleInput(_XDisplay* display, int xiOpcode, bool hasScreenSaver, BuiltInKeyboardRule rule,
                 std::unique_ptr<DesktopIdleDelay> delay);
    void selectEvents(bool pointer);
    void readEvents();
    void drainSoon() const;
    void onKey(int sourceId);
    void onPointer();
    bool passesWatch(bool keystroke, int sourceId) const;
    bool anyBuiltInKeyboard() const;
    std::optional<QString> deviceNode(int deviceId) const;
    static double secondsSince(std::optional<Clock::time_point> when, Clock::time_point now);

    _XDisplay* m_display;
    const int m_xiOpcode;
    const bool m_hasScreenSaver;
    const BuiltInKeyboardRule m_rule;
    std::unique_ptr<DesktopIdleDelay> m_delay;
    QSocketNotifier* m_notifier = nullptr;
    QHash<int, Device> m_devices;
    bool m_pointerSelected = false;
    mutable bool m_drainQueued = false;

    std::optional<Clock::time_point> m_lastKeystroke;
    std::optional<Clock::time_point> m_lastBuiltInKeystroke;
    std::optional<Clock::time_point> m_lastPointer;

    bool m_watching = false;
    InputFilter m_watchFilter;
};

} // namespace vespera::platform
