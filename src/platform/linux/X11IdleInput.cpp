#include "platform/linux/X11IdleInput.h"

#include "platform/linux/DesktopIdleDelay.h"

#include <QSocketNotifier>
#include <QStringList>
#include <array>
#include <dlfcn.h>
#include <limits>

// Xlib's headers define names (Bool, None, Status...) that clash with Qt's: they come last.
#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>
#include <X11/extensions/scrnsaver.h>

namespace vespera::platform {

namespace {

// 2.1: raw events reach the root window whatever grabs exist; 2.2: touches among them. An
// older server answers the touch selection with an error, which Xlib's default handler
// turns into an exit.
constexpr int kXiMinimumVersion = 202;

using EventMask = std::array<unsigned char, XIMaskLen(XI_LASTEVENT)>;

void setMask(EventMask& mask, int event)
{
    // One bit per event number: event 13 lands in byte 13 >> 3 = 1, at bit 13 & 7 = 5, which ors
    // 0x20 into it.
    mask[static_cast<size_t>(event >> 3)] |= static_cast<unsigned char>(1 << (event & 7));
}

// The XInput and screen saver client libraries, opened when an X server is first used for
// input rather than linked: a simulated machine or a Wayland session never maps them. They
// stay loaded, as extension libraries hook into the displays they have seen.
struct XExtensions {
    decltype(&::XIQueryVersion) queryVersion = nullptr;
    decltype(&::XISelectEvents) selectEvents = nullptr;
    decltype(&::XIQueryDevice) queryDevice = nullptr;
    decltype(&::XIFreeDeviceInfo) freeDeviceInfo = nullptr;
    decltype(&::XIGetProperty) getProperty = nullptr;
    // Null without the screen saver library.
    decltype(&::XScreenSaverQueryExtension) screenSaverQueryExtension = nullptr;
    decltype(&::XScreenSaverQueryInfo) screenSaverQueryInfo = nullptr;

    bool hasInput() const
    {
        return queryVersion && selectEvents && queryDevice && freeDeviceInfo && getProperty;
    }
};

template <typename Function> void resolve(void* library, const char* name, Function& function)
{
    function = library ? reinterpret_cast<Function>(dlsym(library, name)) : nullptr;
}

const XExtensions& extensions()
{
    static const XExtensions loaded = [] {
        XExtensions x;
        void* input = dlopen("libXi.so.6", RTLD_LAZY | RTLD_LOCAL);
        resolve(input, "XIQueryVersion", x.queryVersion);
        resolve(input, "XISelectEvents", x.selectEvents);
        resolve(input, "XIQueryDevice", x.queryDevice);
        resolve(input, "XIFreeDeviceInfo", x.freeDeviceInfo);
        resolve(input, "XIGetProperty", x.getProperty);
        void* screenSaver = dlopen("libXss.so.1", RTLD_LAZY | RTLD_LOCAL);
        resolve(screenSaver, "XScreenSaverQueryExtension", x.screenSaverQueryExtension);
        resolve(screenSaver, "XScreenSaverQueryInfo", x.screenSaverQueryInfo);
        if (!x.screenSaverQueryInfo)
            x.screenSaverQueryExtension = nullptr;
        return x;
    }();
    return loaded;
}

// Xlib's default handler ends the process; a device unplugged while we ask about it is no
// reason to.
int ignoreErrors(Display*, XErrorEvent*)
{
    return 0;
}

} // namespace

std::unique_ptr<X11IdleInput> X11IdleInput::open(const QString& displayName,
                                                 BuiltInKeyboardRule rule,
                                                 std::unique_ptr<DesktopIdleDelay> delay)
{
    const XExtensions& x = extensions();
    if (!x.hasInput())
        return nullptr;
    const QByteArray name = displayName.toLocal8Bit();
    Display* display = XOpenDisplay(displayName.isEmpty() ? nullptr : name.constData());
    if (!display)
        return nullptr;
    int opcode = 0;
    int firstEvent = 0;
    int firstError = 0;
    int major = 2;
    int minor = 2;
    if (!XQueryExtension(display, "XInputExtension", &opcode, &firstEvent, &firstError) ||
        x.queryVersion(display, &major, &minor) != Success ||
        major * 100 + minor < kXiMinimumVersion) {
        XCloseDisplay(display);
        return nullptr;
    }
    const bool hasScreenSaver = x.screenSaverQueryExtension &&
                                x.screenSaverQueryExtension(display, &firstEvent, &firstError);
    return std::unique_ptr<X11IdleInput>(
        new X11IdleInput(display, opcode, hasScreenSaver, std::move(rule), std::move(delay)));
}

X11IdleInput::X11IdleInput(_XDisplay* display, int xiOpcode, bool hasScreenSaver,
                           BuiltInKeyboardRule rule, std::unique_ptr<DesktopIdleDelay> delay)
    : m_display(display)
    , m_xiOpcode(xiOpcode)
    , m_hasScreenSaver(hasScreenSaver)
    , m_rule(std::move(rule))
    , m_delay(std::move(delay))
{
    refreshDevices();
    // Without the screen saver extension our own pointer times are the only idle measure.
    selectEvents(!m_hasScreenSaver);
    m_notifier = new QSocketNotifier(XConnectionNumber(m_display), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &X11IdleInput::readEvents);
    if (m_delay) {
        // The value is read again through systemIdleTimeout(), so listeners get the X timeout when
        // the desktop delay has no seconds to offer.
        connect(m_delay.get(), &DesktopIdleDelay::changed, this,
                [this] { emit systemIdleTimeoutChanged(systemIdleTimeout()); });
    }
}

X11IdleInput::~X11IdleInput()
{
    // The notifier watches the display's descriptor, so it must go before the connection closes.
    // Left to QObject's child cleanup, it would outlive the descriptor.
    delete m_notifier;
    XCloseDisplay(m_display);
}

IdleInput::Abilities X11IdleInput::abilities() const
{
    return {true, true, true, QString()};
}

void X11IdleInput::selectEvents(bool pointer)
{
    EventMask raw{};
    setMask(raw, XI_RawKeyPress);
    if (pointer) {
        setMask(raw, XI_RawButtonPress);
        setMask(raw, XI_RawMotion);
        setMask(raw, XI_RawTouchBegin);
    }
    EventMask hierarchy{};
    setMask(hierarchy, XI_HierarchyChanged);
    std::array<XIEventMask, 2> masks{{
        {XIAllMasterDevices, static_cast<int>(raw.size()), raw.data()},
        {XIAllDevices, static_cast<int>(hierarchy.size()), hierarchy.data()},
    }};
    extensions().selectEvents(m_display, XDefaultRootWindow(m_display), masks.data(),
                              static_cast<int>(masks.size()));
    XFlush(m_display);
    m_pointerSelected = pointer;
}

void X11IdleInput::readEvents()
{
    // Cleared first, so that the refreshDevices() call below can queue another drain.
    m_drainQueued = false;
    bool hierarchyChanged = false;
    while (XPending(m_display) > 0) {
        XEvent event;
        XNextEvent(m_display, &event);
        XGenericEventCookie* cookie = &event.xcookie;
        // Event data exists only after XGetEventData succeeds, so skipped events need no free.
        // Every case of the switch must reach XFreeEventData.
        if (cookie->type != GenericEvent || cookie->extension != m_xiOpcode ||
            !XGetEventData(m_display, cookie))
            continue;
        switch (cookie->evtype) {
        case XI_RawKeyPress:
            // The event's deviceid names the master; sourceid names the slave keyboard that
            // m_devices can mark as built in.
            onKey(static_cast<XIRawEvent*>(cookie->data)->sourceid);
            break;
        case XI_RawButtonPress:
        case XI_RawMotion:
        case XI_RawTouchBegin:
            onPointer();
            break;
        case XI_HierarchyChanged:
            // Only noted here, so a burst of changes leads to a single refresh after the queue is
            // empty.
            hierarchyChanged = true;
            break;
        default:
            break;
        }
        XFreeEventData(m_display, cookie);
    }
    if (hierarchyChanged)
        refreshDevices();
}

void X11IdleInput::drainSoon() const
{
    // A round trip may have moved events from the socket into Xlib's queue, where the socket
    // notifier no longer sees them.
    if (m_drainQueued || XEventsQueued(m_display, QueuedAlready) == 0)
        return;
    // Several queries before the next event loop pass share one queued call. Queuing also keeps
    // inputResumed from being emitted in the middle of a const query.
    m_drainQueued = true;
    QMetaObject::invokeMethod(const_cast<X11IdleInput*>(this), &X11IdleInput::readEvents,
                              Qt::QueuedConnection);
}

void X11IdleInput::onKey(int sourceId)
{
    const auto now = Clock::now();
    m_lastKeystroke = now;
    const auto device = m_devices.constFind(sourceId);
    if (device != m_devices.cend() && device->isBuiltIn)
        m_lastBuiltInKeystroke = now;
    if (m_watching && passesWatch(true, sourceId)) {
        // Disarmed before the signal, so a slot that calls watchForResume() again does not have
        // its new watch cancelled.
        stopWatching();
        emit inputResumed();
    }
}

void X11IdleInput::onPointer()
{
    m_lastPointer = Clock::now();
    if (m_watching && passesWatch(false, 0)) {
        stopWatching();
        emit inputResumed();
    }
}

// builtInKeyboardOnly matters only together with keystrokesOnly, as in secondsSinceInput(). If no
// built-in keyboard is attached, any key passes; otherwise a source missing from m_devices is
// rejected.
bool X11IdleInput::passesWatch(bool keystroke, int sourceId) const
{
    if (!m_watchFilter.keystrokesOnly)
        return true;
    if (!keystroke)
        return false;
    if (!m_watchFilter.builtInKeyboardOnly || !anyBuiltInKeyboard())
        return true;
    const auto device = m_devices.constFind(sourceId);
    return device != m_devices.cend() && device->isBuiltIn;
}

bool X11IdleInput::anyBuiltInKeyboard() const
{
    for (const Device& device : m_devices)
        if (device.isBuiltIn)
            return true;
    return false;
}

double X11IdleInput::secondsSince(std::optional<Clock::time_point> when, Clock::time_point now)
{
    // Infinity stands for "not seen yet" and loses to any real time in std::min.
    if (!when)
        return std::numeric_limits<double>::infinity();
    return std::chrono::duration<double>(now - *when).count();
}

double X11IdleInput::secondsSinceInput(const InputFilter& filter) const
{
    const auto now = Clock::now();
    double seconds = 0;
    if (filter.keystrokesOnly) {
        // Without a built-in keyboard attached every keyboard counts.
        seconds = filter.builtInKeyboardOnly && anyBuiltInKeyboard()
                      ? secondsSince(m_lastBuiltInKeystroke, now)
                      : secondsSince(m_lastKeystroke, now);
    } else {
        seconds = std::min(secondsSince(m_lastKeystroke, now), secondsSince(m_lastPointer, now));
        if (m_hasScreenSaver) {
            XScreenSaverInfo info{};
            if (extensions().screenSaverQueryInfo(m_display, XDefaultRootWindow(m_display), &info))
                seconds = std::min(seconds, static_cast<double>(info.idle) / 1000.0);
        }
    }
    drainSoon();
    return seconds;
}

std::optional<QString> X11IdleInput::deviceNode(int deviceId) const
{
    const Atom property = XInternAtom(m_display, "Device Node", True);
    if (property == 0)
        return std::nullopt;
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    std::optional<QString> node;
    if (extensions().getProperty(m_display, deviceId, property, 0, 1024, False, AnyPropertyType,
                                 &type, &format, &items, &after, &data) == Success &&
        data && format == 8 && items > 0)
        node = QString::fromLocal8Bit(reinterpret_cast<const char*>(data),
                                      static_cast<qsizetype>(items))
                   .section(QLatin1Char('\0'), 0, 0);
    if (data)
        XFree(data);
    return node;
}

void X11IdleInput::refreshDevices()
{
    m_devices.clear();
    XSync(m_display, False);
    const auto previousHandler = XSetErrorHandler(ignoreErrors);
    int count = 0;
    XIDeviceInfo* info = extensions().queryDevice(m_display, XIAllDevices, &count);
    for (int i = 0; i < count; ++i) {
        Device device;
        device.name = QString::fromUtf8(info[i].name);
        device.isKeyboard = info[i].use == XISlaveKeyboard;
        if (device.isKeyboard) {
            const auto node = deviceNode(info[i].deviceid);
            device.isBuiltIn = m_rule.isBuiltIn(
                device.name, node ? BuiltInKeyboardRule::busTypeOfNode(*node) : std::nullopt);
        }
        m_devices.insert(info[i].deviceid, device);
    }
    if (info)
        extensions().freeDeviceInfo(info);
    XSync(m_display, False);
    XSetErrorHandler(previousHandler);
    drainSoon();
}

QHash<QString, bool> X11IdleInput::keyboards() const
{
    QHash<QString, bool> result;
    // Keyboards that share a name become one entry, with the flag of the last one visited.
    for (const Device& device : m_devices)
        if (device.isKeyboard)
            result.insert(device.name, device.isBuiltIn);
    return result;
}

void X11IdleInput::watchForResume(const InputFilter& filter)
{
    m_watching = true;
    m_watchFilter = filter;
    // Pointer events are needed if the watch counts them, or if there is no extension to supply
    // idle times. A keystrokes-only watch with the extension leaves them off.
    const bool pointer = !filter.keystrokesOnly || !m_hasScreenSaver;
    if (pointer != m_pointerSelected)
        selectEvents(pointer);
}

void X11IdleInput::stopWatching()
{
    m_watching = false;
    // Without the extension the pointer events stay on, because secondsSinceInput() depends on
    // them.
    if (m_pointerSelected && m_hasScreenSaver)
        selectEvents(false);
}

double X11IdleInput::systemIdleTimeout() const
{
    if (m_delay && m_delay->seconds())
        return *m_delay->seconds();
    int timeout = 0;
    int interval = 0;
    int blanking = 0;
    int exposures = 0;
    // A timeout of 0 means the X screen saver is disabled, and it is returned as 0.
    XGetScreenSaver(m_display, &timeout, &interval, &blanking, &exposures);
    drainSoon();
    return std::max(timeout, 0);
}

QString X11IdleInput::describeSources() const
{
    QStringList names;
    for (const Device& device : m_devices)
        if (device.isKeyboard)
            names << (device.isBuiltIn ? device.name + QStringLiteral(" (built in)") : device.name);
    // QHash has no fixed order; sorting keeps the description stable between calls.
    names.sort();
    const QString timeout =
        m_delay && m_delay->seconds()
            ? m_delay->describe()
            : QStringLiteral("X screen saver timeout (%1 s)").arg(systemIdleTimeout());
    return QStringLiteral("input: X11 %1, XI2 raw events; keyboards: %2; idle timeout: %3")
        .arg(m_hasScreenSaver ? QStringLiteral("MIT-SCREEN-SAVER idle time")
                              : QStringLiteral("(no screen saver extension)"),
             names.isEmpty() ? QStringLiteral("none") : names.join(QStringLiteral(", ")), timeout);
}

} // namespace vespera::platform
