#pragma once

#include "main/ApplicationId.h"

#include <QDBusContext>
#include <QObject>
#include <QVariantMap>

namespace vespera {

class KeyboardBrightnessController;
class LevelCommands;

// The running program on the session bus, for desktop shortcuts and scripts: it owns
// app.vespera.Vespera and serves the level at /app/vespera/Vespera.
class ControlBus : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "app.vespera.Vespera")
    Q_PROPERTY(int Level READ level)
    Q_PROPERTY(bool IsIdleOff READ isIdleOff)
    Q_PROPERTY(bool IsSuspendedForSleep READ isSuspendedForSleep)

public:
    static inline const QString kServiceName = kApplicationId;
    static inline const QString kObjectPath = QStringLiteral("/app/vespera/Vespera");
    static inline const QString kInterfaceName = QStringLiteral("app.vespera.Vespera");

    ControlBus(KeyboardBrightnessController& controller, LevelCommands& commands,
               QObject* parent = nullptr);
    ~ControlBus() override;

    // Registers the object and takes the name on the session bus; false (and logged) when
    // there is no session bus or the name is taken.
    bool publish();
    // Gives the name and the object up, so that a successor can take them.
    void withdraw();

    int level() const;
    bool isIdleOff() const;
    bool isSuspendedForSleep() const;

public slots:
    Q_SCRIPTABLE void SetLevel(int level);
    Q_SCRIPTABLE void Brighter();
    Q_SCRIPTABLE void Dimmer();
    Q_SCRIPTABLE void Toggle();

private:
    void announce(const QString& property, const QVariant& value);

    KeyboardBrightnessController& m_controller;
    LevelCommands& m_commands;
    bool m_isPublished = false;
};

} // namespace vespera
