#include "main/ControlBus.h"

#include "app/LevelCommands.h"
#include "engine/KeyboardBrightnessController.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcBus, "com.vesp.Bus", QtInfoMsg)

namespace vespera {

namespace {

using Controller = KeyboardBrightnessController;

const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");

} // namespace

ControlBus::ControlBus(KeyboardBrightnessController& controller, LevelCommands& commands,
                       QObject* parent)
    : QObject(parent)
    , m_controller(controller)
    , m_commands(commands)
{
    // The value is read through the getter when the signal arrives, so what goes out is the
    // controller's state at that moment.
    connect(&m_controller, &Controller::currentLevelChanged, this,
            [this] { announce(QStringLiteral("Level"), level()); });
    connect(&m_controller, &Controller::isIdleOffChanged, this,
            [this] { announce(QStringLiteral("IsIdleOff"), isIdleOff()); });
    connect(&m_controller, &Controller::isSuspendedForSleepChanged, this,
            [this] { announce(QStringLiteral("IsSuspendedForSleep"), isSuspendedForSleep()); });
}

ControlBus::~ControlBus()
{
    withdraw();
}

void ControlBus::withdraw()
{
    if (!m_isPublished)
        return;
    m_isPublished = false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterObject(kObjectPath);
    bus.unregisterService(kServiceName);
}

bool ControlBus::publish()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        qCInfo(lcBus, "No session bus; shortcuts reach the program through its command line only");
        return false;
    }
    // The object is registered before the name is taken, so a client that sees the name appear
    // finds the object already served.
    if (!bus.registerObject(kObjectPath, this,
                            QDBusConnection::ExportScriptableSlots |
                                QDBusConnection::ExportScriptableProperties)) {
        qCWarning(lcBus, "Cannot serve %s: %s", qUtf8Printable(kObjectPath),
                  qUtf8Printable(bus.lastError().message()));
        return false;
    }
    if (!bus.registerService(kServiceName)) {
        qCWarning(lcBus, "Cannot own %s: %s", qUtf8Printable(kServiceName),
                  qUtf8Printable(bus.lastError().message()));
        // A failed call leaves nothing registered, so publish() can be tried again later.
        bus.unregisterObject(kObjectPath);
        return false;
    }
    m_isPublished = true;
    return true;
}

int ControlBus::level() const
{
    return m_controller.currentLevel();
}

bool ControlBus::isIdleOff() const
{
    return m_controller.isIdleOff();
}

bool ControlBus::isSuspendedForSleep() const
{
    return m_controller.isSuspendedForSleep();
}

void ControlBus::SetLevel(int level)
{
    // Only a caller on the bus gets the error reply; for a direct C++ call calledFromDBus() is
    // false and a refused level changes nothing here.
    if (!m_commands.setLevel(level) && calledFromDBus())
        sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("Level %1 is outside %2 to %3")
                                                    .arg(level)
                                                    .arg(Controller::kMinLevel)
                                                    .arg(Controller::kMaxLevel));
}

void ControlBus::Brighter()
{
    m_commands.brighter();
}

void ControlBus::Dimmer()
{
    m_commands.dimmer();
}

void ControlBus::Toggle()
{
    m_commands.toggle();
}

void ControlBus::announce(const QString& property, const QVariant& value)
{
    if (!m_isPublished)
        return;
    QDBusMessage signal = QDBusMessage::createSignal(kObjectPath, kPropertiesInterface,
                                                     QStringLiteral("PropertiesChanged"));
    // PropertiesChanged carries the interface, the changed values and the names of properties that
    // changed without a value sent. A change to level 12 sends Level with 12 and an empty last
    // list.
    signal << kInterfaceName << QVariantMap{{property, value}} << QStringList();
    QDBusConnection::sessionBus().send(signal);
}

} // namespace vespera
