#pragma once

#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace vespera::platform {

// The exact names of the client's messages, as respondsToSelector() is asked them.
namespace selectors {
inline constexpr std::string_view kCopyKeyboardBacklightIDs = "copyKeyboardBacklightIDs";
inline constexpr std::string_view kSetBrightnessFadeSpeed =
    "setBrightness:fadeSpeed:commit:forKeyboard:";
inline constexpr std::string_view kSetBrightness = "setBrightness:forKeyboard:";
inline constexpr std::string_view kBrightnessForKeyboard = "brightnessForKeyboard:";
inline constexpr std::string_view kEnableAutoBrightness = "enableAutoBrightness:forKeyboard:";
inline constexpr std::string_view kSuspendIdleDimming = "suspendIdleDimming:forKeyboard:";
inline constexpr std::string_view kIdleDimTimeForKeyboard = "idleDimTimeForKeyboard:";
inline constexpr std::string_view kRegisterNotificationForKeys =
    "registerNotificationForKeys:keyboardID:block:";
} // namespace selectors

// One instance of the private framework's keyboard brightness client class. Each method is
// one message of the client; callers ask respondsToSelector() with the message's exact name
// first, as a message the class lacks cannot be sent.
class KeyboardBrightnessClient {
public:
    // Called with (property name, value); either may be invalid (nil). May run on any thread.
    using NotificationBlock = std::function<void(const QVariant& name, const QVariant& value)>;

    virtual ~KeyboardBrightnessClient() = default;

    virtual bool respondsToSelector(std::string_view selector) const = 0;

    // "copyKeyboardBacklightIDs", sent with performSelector:. Invalid QVariant for nil;
    // normally a QVariantList of numbers.
    virtual QVariant copyKeyboardBacklightIDs() = 0;
    // "setBrightness:fadeSpeed:commit:forKeyboard:"
    virtual bool setBrightnessFadeSpeed(float brightness, qint64 fadeSpeed, bool commit,
                                        quint64 keyboard) = 0;
    // "setBrightness:forKeyboard:"
    virtual void setBrightness(float brightness, quint64 keyboard) = 0;
    // "brightnessForKeyboard:"
    virtual float brightnessForKeyboard(quint64 keyboard) = 0;
    // "enableAutoBrightness:forKeyboard:"
    virtual void enableAutoBrightness(bool enabled, quint64 keyboard) = 0;
    // "suspendIdleDimming:forKeyboard:"
    virtual void suspendIdleDimming(bool suspended, quint64 keyboard) = 0;
    // "idleDimTimeForKeyboard:"
    virtual double idleDimTimeForKeyboard(quint64 keyboard) = 0;
    // "registerNotificationForKeys:keyboardID:block:"
    virtual void registerNotificationForKeys(const QStringList& keys, quint64 keyboard,
                                             NotificationBlock block) = 0;
};

enum class ClassLookup { Missing, NotAnObjectClass, Found };

// A loaded framework library; destroying it closes the library (dlclose's role).
class DynamicFramework {
public:
    virtual ~DynamicFramework() = default;
    // Class lookup by name through the object runtime, telling whether it descends from NSObject.
    virtual ClassLookup lookUpClass(std::string_view className) const = 0;
    // alloc/init of a class that lookUpClass() found.
    virtual std::unique_ptr<KeyboardBrightnessClient> makeInstance(std::string_view className) = 0;
};

// dlopen's role.
class DynamicLoader {
public:
    static constexpr int kLazyBinding = 1; // RTLD_LAZY

    virtual ~DynamicLoader() = default;
    // Null when the library cannot be opened.
    virtual std::unique_ptr<DynamicFramework> open(const std::string& path, int mode) = 0;
};

} // namespace vespera::platform
