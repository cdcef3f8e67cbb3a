#pragma once

#include <QString>

namespace vespera {

// The program's name to the desktop: its desktop entry (and the autostart copy of it) is
// named after it, and it owns the same name on the session bus.
inline const QString kApplicationId = QStringLiteral("app.vespera.Vespera");

} // namespace vespera
