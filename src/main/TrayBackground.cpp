/*
 * Gathers up to three clues about the colour behind the tray icon and leaves the decision to
 * MenuBarIconTone::choose. Each tone() call works them out afresh, so a listener only has to ask
 * again after changed(), which relays the colour-scheme object's signal. The pixel and scheme
 * clues may be empty, while the desktop colour is passed every time.
 */
#include "TrayBackground.h"

#include "platform/qt/DesktopColorScheme.h"

#include <QGuiApplication>
#include <QImage>
#include <QPalette>
#include <QScreen>

namespace vespera {

namespace {

bool onGnomeShell()
{
    // The variable can hold a colon-separated list such as "ubuntu:GNOME", so equality would miss
    // it.
    return qEnvironmentVariable("XDG_CURRENT_DESKTOP").contains(QLatin1String("GNOME"));
}

} // namespace

TrayBackground::TrayBackground(QObject* parent)
    : QObject(parent)
    , m_colorScheme(new platform::DesktopColorScheme(this))
{
    connect(m_colorScheme, &platform::DesktopColorScheme::schemeChanged, this,
            &TrayBackground::changed);
}

TrayBackground::~TrayBackground() = default;

std::optional<QColor> TrayBackground::pixelsAround(const QRect& iconGeometry)
{
    // Only an X11 tray embeds the icon where its pixels can be read back.
    if (!iconGeometry.isValid() || iconGeometry.width() < 4 || iconGeometry.height() < 4 ||
        QGuiApplication::platformName() != QLatin1String("xcb"))
        return std::nullopt;
    QScreen* screen = QGuiApplication::screenAt(iconGeometry.center());
    if (screen == nullptr)
        return std::nullopt;
    // grabWindow counts from the screen's own corner: with a screen starting at x 1920, an icon at
    // x 2000 is grabbed at 80.
    const QRect local = iconGeometry.translated(-screen->geometry().topLeft());
    const QImage shot = screen->grabWindow(0, local.x(), local.y(), local.width(), local.height())
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
    if (shot.width() < 2 || shot.height() < 2)
        return std::nullopt;
    // The left corners: the icon's outline starts inside them and its badge sits top right.
    const QColor top = shot.pixelColor(0, 0);
    const QColor bottom = shot.pixelColor(0, shot.height() - 1);
    return QColor((top.red() + bottom.red()) / 2, (top.green() + bottom.green()) / 2,
                  (top.blue() + bottom.blue()) / 2);
}

MenuBarIconTone::Tone TrayBackground::tone(const QRect& iconGeometry) const
{
    std::optional<MenuBarIconTone::ColorScheme> scheme;
    // The cast keeps the number, so the enum's values must match those scheme() returns.
    if (const std::optional<unsigned> s = m_colorScheme->scheme())
        scheme = static_cast<MenuBarIconTone::ColorScheme>(*s);
    const QColor desktop =
        onGnomeShell() ? QColor(Qt::black) : QGuiApplication::palette().color(QPalette::Window);
    return MenuBarIconTone::choose(pixelsAround(iconGeometry), scheme, desktop);
}

} // namespace vespera
