/*
 * Sorts a palette into light or dark by its window colour: lightness 127 is dark, 128 light.
 */
#include "Appearance.h"

#include <QGuiApplication>
#include <QPalette>

namespace vespera {

Appearance appearanceOf(const QPalette& palette)
{
    return palette.color(QPalette::Window).lightness() < 128 ? Appearance::Dark : Appearance::Light;
}

Appearance currentAppearance()
{
    return appearanceOf(QGuiApplication::palette());
}

} // namespace vespera
