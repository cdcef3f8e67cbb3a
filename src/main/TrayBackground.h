#pragma once

#include "ui/panel/MenuBarIconTone.h"

#include <QColor>
#include <QObject>
#include <QRect>
#include <optional>

namespace vespera {

namespace platform {
class DesktopColorScheme;
}

// What is known of the tray behind the menu-bar icon, and so the icon's tone: on an X11
// tray (XEmbed) the pixels around the icon, else the desktop's light or dark preference
// from the portal, else the desktop's palette (GNOME Shell's top bar is dark whatever the
// palette says).
class TrayBackground : public QObject {
    Q_OBJECT

public:
    explicit TrayBackground(QObject* parent = nullptr);
    ~TrayBackground() override;

    // The tone for an icon at `iconGeometry` on the screen (invalid when unknown).
    MenuBarIconTone::Tone tone(const QRect& iconGeometry) const;

    // The tray's colour at the corners of the icon's place, where the icon itself draws
    // nothing; empty where the screen cannot be read.
    static std::optional<QColor> pixelsAround(const QRect& iconGeometry);

signals:
    // The desktop's preference changed: ask for the tone again.
    void changed();

private:
    platform::DesktopColorScheme* m_colorScheme;
};

} // namespace vespera
