#pragma once

class QPalette;

namespace vespera {

enum class Appearance { Light, Dark };

// The system's light or dark look, read from the application palette: a dark window
// colour means the dark appearance.
Appearance currentAppearance();
Appearance appearanceOf(const QPalette& palette);

} // namespace vespera
