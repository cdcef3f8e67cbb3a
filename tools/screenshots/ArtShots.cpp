// The drawn artwork: menu-bar icons, the app mark, the keyboard drawing, the symbols.
#include "Shots.h"
#include "ui/kit/AppIconView.h"
#include "ui/kit/KeyboardVisualization.h"
#include "ui/kit/LiquidGlassBackdrop.h"
#include "ui/kit/Symbols.h"
#include "ui/kit/VespBrand.h"
#include "ui/panel/MenuBarIcon.h"
#include "ui/panel/MenuBarIconTone.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <cmath>
#include <vector>

namespace vespera {

namespace {

// Renders each picture from real widgets and painters and hands it out under a file-style name.
// The namespace-scope `shots::Registration` objects pair a name with a function that returns a
// `QImage`, and they are set up during static initialization, in the order they stand here. The
// drawing happens inside the functions, so it can wait until the application object exists.
// Helpers such as `trayStrip`, `appIcon` and `keyboard` draw one subject from a few parameters,
// and the `shots` helpers grab, frame, enlarge and join the results.
constexpr int kZoom = 8;
const QColor kDarkBar(0x1F, 0x1F, 0x24);
const QColor kLightBar(0xEC, 0xEC, 0xEC);

// `name` goes into the picture's name; the two flags are passed to `MenuBarIcon` in this order.
struct IconState {
    const char* name;
    bool active;
    bool update;
};
constexpr IconState kIconStates[] = {
    {"active", true, false},
    {"active-update", true, true},
    {"inactive", false, false},
    {"inactive-update", false, true},
};

// The ratio is part of the name, so the same state at 1 and 2 stays apart:
// "menubar-icon-active@1x" and "menubar-icon-active@2x".
QString iconName(const IconState& s, int ratio)
{
    return QStringLiteral("menubar-icon-%1@%2x").arg(QLatin1String(s.name)).arg(ratio);
}

// A template image as a menu bar shows it: its alpha in the bar's text colour.
QImage tinted(const QImage& image, const QColor& color)
{
    // Works on a converted copy, so the caller's image keeps its own colours.
    QImage out = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&out);
    // SourceIn keeps the alpha already in the image and replaces only its colour: a
    // half-transparent pixel stays half transparent, and an empty one stays empty. With the
    // default mode the fill would cover the whole rectangle.
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(out.rect(), color);
    return out;
}

// The four icons in a tray strip of 28 points, in the tone chosen for the tray's colour,
// as the tray asks for them at a device pixel ratio; enlarged to show single pixels.
QImage trayStrip(const QColor& tray, qreal ratio)
{
    constexpr int slotPoints = 28;
    constexpr int iconPoints = 22;
    const QColor glyph = MenuBarIconTone::glyph(MenuBarIconTone::forBackground(tray));
    // Rounded to whole pixels because the ratio can be fractional: 28 points at 1.5 give 42
    // pixels, and so a strip of 168 × 42.
    const int slot = static_cast<int>(std::lround(slotPoints * ratio));
    QImage strip(slot * 4, slot, QImage::Format_ARGB32_Premultiplied);
    strip.fill(tray);
    QPainter p(&strip);
    for (int i = 0; i < 4; ++i) {
        const IconState& s = kIconStates[i];
        const QPixmap icon = MenuBarIcon(s.active, s.update, glyph)
                                 .icon()
                                 .pixmap(QSize(iconPoints, iconPoints), ratio);
        p.drawPixmap(i * slot + (slot - icon.width()) / 2, (slot - icon.height()) / 2, icon);
    }
    // The painter is finished before the strip is read for enlarging.
    p.end();
    return shots::magnified(strip, 4);
}

struct Tray {
    const char* name;
    QColor color;
};
// Must stand before `kTrayIcons`, whose initializer already reads these colours while the program
// starts.
const Tray kTrays[] = {{"light", QColor(0xDC, 0xDA, 0xD5)}, {"dark", QColor(0x33, 0x33, 0x33)}};

const std::vector<shots::Registration> kTrayIcons = [] {
    std::vector<shots::Registration> r;
    for (const Tray& tray : kTrays) {
        for (const qreal ratio : {1.0, 1.5, 2.0}) {
            // Colour and ratio are captured by value, since the loop variables are gone when the
            // function runs.
            r.emplace_back(
                QStringLiteral("tray-icon-%1@%2x").arg(QLatin1String(tray.name)).arg(ratio),
                [color = tray.color, ratio] { return trayStrip(color, ratio); });
        }
    }
    return r;
}();

// The index gives the name and the flags in the function give the drawing, independently of each
// other. Reordering `kIconStates` without changing these flags would put a picture under another
// state's name.
const shots::Registration kIcons1x[] = {
    {iconName(kIconStates[0], 1), [] { return MenuBarIcon(true, false).image(1); }},
    {iconName(kIconStates[1], 1), [] { return MenuBarIcon(true, true).image(1); }},
    {iconName(kIconStates[2], 1), [] { return MenuBarIcon(false, false).image(1); }},
    {iconName(kIconStates[3], 1), [] { return MenuBarIcon(false, true).image(1); }},
};
// Here the ratio also stands twice in each entry, in the name and in the call to `image`, and both
// must agree.
const shots::Registration kIcons2x[] = {
    {iconName(kIconStates[0], 2), [] { return MenuBarIcon(true, false).image(2); }},
    {iconName(kIconStates[1], 2), [] { return MenuBarIcon(true, true).image(2); }},
    {iconName(kIconStates[2], 2), [] { return MenuBarIcon(false, false).image(2); }},
    {iconName(kIconStates[3], 2), [] { return MenuBarIcon(false, true).image(2); }},
};

// All four states, 1× and 2×, magnified, on a dark and on a light menu bar.
const shots::Registration kIconSheet{
    "menubar-icons-zoomed", [] {
        std::vector<QImage> lines;
        // Gives four lines from top to bottom: 1× on dark, 1× on light, 2× on dark, 2× on light.
        for (int ratio : {1, 2}) {
            for (const QColor& bar : {kDarkBar, kLightBar}) {
                const QColor ink = bar == kDarkBar ? QColor(Qt::white) : QColor(Qt::black);
                std::vector<QImage> cells;
                for (const IconState& s : kIconStates) {
                    QImage img = tinted(MenuBarIcon(s.active, s.update).image(ratio), ink);
                    // From here on the image is measured in its own pixels, whatever ratio it came
                    // with, as the enlargement is meant to show single pixels.
                    img.setDevicePixelRatio(1);
                    // The factor is 8 for the 1× image and 4 for the 2× image, so an icon with
                    // twice the pixels comes out equally large and the lines can be compared. A
                    // new ratio has to divide `kZoom` evenly for this to hold.
                    cells.push_back(
                        shots::magnified(shots::onBackground(img, bar, 2), kZoom / ratio));
                }
                lines.push_back(shots::row(cells, 8, QColor(0x80, 0x80, 0x80)));
            }
        }
        return shots::column(lines, 8, QColor(0x80, 0x80, 0x80));
    }};

QImage appIcon(qreal size, bool glow)
{
    AppIconView view(size);
    if (glow) {
        QColor purple = VespBrand::purple();
        purple.setAlphaF(0.55f);
        view.setGlow(purple, 14);
    }
    // No layout sizes this view, so it takes its own hint before being grabbed.
    view.resize(view.sizeHint());
    return shots::onBackground(shots::grab(view, 2), VespBrand::background(), 12);
}

const shots::Registration kAppIcons[] = {
    {"app-icon-52-header", [] { return appIcon(52, true); }},
    {"app-icon-64", [] { return appIcon(64, false); }},
    {"app-icon-256", [] { return appIcon(256, false); }},
};

// Shows the drawing as it stands `seconds` into its course, without waiting for that time to pass.
QImage keyboard(double seconds, qreal ratio)
{
    KeyboardVisualization view;
    // Has to be set before `show()`; the widget then counts as visible while no window appears on
    // the desktop.
    view.setAttribute(Qt::WA_DontShowOnScreen);
    view.resize(view.sizeHint());
    view.show();
    // Set after `show()` and directly before the grab, so the picture belongs to the requested
    // time.
    view.setElapsed(seconds);
    QImage img = shots::onBackground(shots::grab(view, ratio), VespBrand::background(), 16);
    view.hide();
    return img;
}

// The time in each name is written by hand and has to follow the argument.
const shots::Registration kKeyboards[] = {
    {"keyboard-0.0s-full", [] { return keyboard(0.0, 1); }},
    {"keyboard-1.4s-dimming", [] { return keyboard(1.4, 1); }},
    {"keyboard-2.0s-dim", [] { return keyboard(2.0, 1); }},
    {"keyboard-3.2s-very-dim", [] { return keyboard(3.2, 1); }},
    {"keyboard-5.4s-rising", [] { return keyboard(5.4, 1); }},
    {"keyboard-0.0s-full@2x", [] { return keyboard(0.0, 2); }},
};

// Every symbol at 15 points in the text colour, and again large in the brand gradient.
const shots::Registration kSymbolSheet{
    "symbols", [] {
        const QStringList names = Symbols::names();
        constexpr int columns = 6;
        constexpr int cellWidth = 150;
        constexpr int cellHeight = 96;
        // Division rounded up, so a last row that is only partly filled still gets its space: 13
        // names in 6 columns need (13 + 5) / 6 = 3 rows.
        const int rows = static_cast<int>((names.size() + columns - 1) / columns);
        // Allocated at two pixels per point: three rows measure 900 × 288 points and take 1800 ×
        // 576 pixels.
        QImage img(QSize(columns * cellWidth, rows * cellHeight) * 2,
                   QImage::Format_ARGB32_Premultiplied);
        // Set before the painter is opened, so that all coordinates below are in points.
        img.setDevicePixelRatio(2);
        img.fill(VespBrand::background());
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        QFont label;
        label.setPixelSize(10);
        p.setFont(label);
        for (int i = 0; i < names.size(); ++i) {
            // Fills row by row: index 8 lands in column 2 of row 1, with its corner at (300, 96).
            const QRectF cell((i % columns) * cellWidth, (i / columns) * cellHeight, cellWidth,
                              cellHeight);
            const QString& name = names[i];
            Symbols::paint(p, name, QPointF(cell.left() + 40, cell.top() + 24), 15,
                           VespBrand::text());
            const QRectF big(cell.left() + 72, cell.top() + 6, 40, 40);
            // Built anew for each cell, because its end points are sheet coordinates; one shared
            // gradient would not run from purple to cyan within each symbol.
            QLinearGradient g(big.topLeft(), big.topRight());
            g.setColorAt(0, VespBrand::purple());
            g.setColorAt(1, VespBrand::cyan());
            Symbols::paint(p, name, big, g, Symbols::Weight::Semibold);
            p.setPen(VespBrand::mutedText());
            // The name starts 54 points down, 8 below the large symbol's box, which ends at 46.
            // Long names wrap within the cell's width less 4 points on either side.
            p.drawText(cell.adjusted(4, 54, -4, -4),
                       Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, name);
        }
        return img;
    }};

// The backdrop over a checkerboard, so its translucency shows.
const shots::Registration kBackdrop{
    "glass-backdrop", [] {
        std::vector<QImage> panes;
        for (bool reduce : {false, true}) {
            QImage img(240, 160, QImage::Format_ARGB32_Premultiplied);
            QPainter p(&img);
            // The 12 × 8 squares cover the image completely, which matters because a new `QImage`
            // starts with undefined pixels. The colour follows the parity of column plus row: (0,
            // 0) is blue, (20, 0) is orange.
            for (int y = 0; y < 160; y += 20)
                for (int x = 0; x < 240; x += 20)
                    p.fillRect(x, y, 20, 20,
                               ((x + y) / 20) % 2 ? QColor(0xE0, 0x60, 0x40)
                                                  : QColor(0x40, 0xA0, 0xE0));
            // Leaves 20 points of bare checkerboard on every side to compare with.
            LiquidGlassBackdrop(reduce).paint(p, QRectF(20, 20, 200, 120));
            p.setPen(VespBrand::text());
            p.drawText(QRectF(20, 20, 200, 120), Qt::AlignCenter,
                       reduce ? QStringLiteral("reduced transparency")
                              : QStringLiteral("thin material"));
            // Finished before the image is copied into the list.
            p.end();
            panes.push_back(img);
        }
        return shots::row(panes, 8, Qt::white);
    }};

} // namespace

} // namespace vespera
