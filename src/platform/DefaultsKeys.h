#pragma once

#include <QString>

// The user-defaults keys the program reads and writes.
namespace vespera::keys {

inline const QString level = QStringLiteral("level");
inline const QString relaunchedForAutomaticUpdate = QStringLiteral("relaunchedForAutomaticUpdate");
inline const QString hasCompletedOnboarding = QStringLiteral("hasCompletedOnboarding");
inline const QString autoUpdateChoiceMade = QStringLiteral("autoUpdateChoiceMade");
inline const QString idleOffTimeout = QStringLiteral("idleOffTimeout");
inline const QString wakeOnlyForKeystrokes = QStringLiteral("wakeOnlyForKeystrokes");
inline const QString ignoreExternalKeyboards = QStringLiteral("ignoreExternalKeyboards");

} // namespace vespera::keys
