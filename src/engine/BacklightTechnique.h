#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace vespera {

// How a level becomes light on one kind of machine. The controller decides which level is
// wanted and when; the technique knows how to show it, how to go dark and how to come back.
// Levels are those of the controller (0 to 26). Main thread only.
class BacklightTechnique : public QObject {
    Q_OBJECT

public:
    // Why the backlight goes dark: each path has its own speed.
    enum class Dark { off, idle, sleep };

    using QObject::QObject;

    // The name of the way the backlight is driven ("None" while it cannot be).
    virtual QString name() const = 0;
    // False while no level can be shown; nothing is sent then.
    virtual bool isAvailable() const = 0;
    // Why not, in a short sentence for the user; empty while available.
    virtual QString unavailableReason() const = 0;

    // Why `level` cannot be shown as it should here, in a short sentence for the panel (it
    // is shown as near as the machine allows); empty when it can.
    virtual QString limitation(int level) const = 0;

    // Shows `level` (1 to 26), coming from `previousLevel`.
    virtual void show(int level, int previousLevel) = 0;
    // Goes dark from `level` (the level shown until now).
    virtual void goDark(Dark why, int level) = 0;
    // Brings `level` back after the backlight was dark for inactivity.
    virtual void wake(int level) = 0;
    // Stops every fade and timer; sends nothing.
    virtual void cancel() = 0;
    // True while a fade, climb or hold of the technique is running or pending.
    virtual bool isBusy() const = 0;

    // The system's own idle dimming and automatic brightness, held off while a level is lit
    // and given back when the backlight is let go; nothing where the system has none.
    virtual void holdOffSystemDimming() = 0;
    virtual void giveBackSystemDimming() = 0;

    // The next level from `level` in `direction` (+1 or -1) that changes the light, clamped
    // to the scale.
    virtual int nextDistinctLevel(int level, int direction) const = 0;
    // Reads the device again where changes made elsewhere may not be announced; a change
    // found is reported through levelChangedElsewhere.
    virtual void refreshFromDevice() = 0;
    // The level the backlight showed when the technique first read it, before anything was
    // sent: the level to start at, as if set elsewhere. 0 where the start takes no level from
    // the device.
    virtual int levelFoundAtStart() const = 0;

    // Lines for the diagnostics report about the machine's backlight.
    virtual QStringList describe() const = 0;

signals:
    // Someone else (brightness keys, the desktop) set the backlight to what `level` shows.
    void levelChangedElsewhere(int level);
    // name(), isAvailable() or unavailableReason() changed.
    void availabilityChanged();
};

} // namespace vespera
