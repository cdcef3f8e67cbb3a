/*
 * Keeps each stored setting's key in one place, so that readers and writers share the same
 * spelling.
 */
#pragma once

#include <QString>

// The user-defaults keys the program reads and writes.
namespace vespera::keys {

// Saved values are found by this text; changing it leaves the earlier value behind, unread.
inline const QString kLevel = QStringLiteral("level");
inline const QString kRelaunchedForAutomaticUpdate = QStringLiteral("relaunchedForAutomaticUpdate");
inline const QString kHasCompletedOnboarding = QStringLiteral("hasCompletedOnboarding");
inline const QString kAutoUpdateChoiceMade = QStringLiteral("autoUpdateChoiceMade");
inline const QString kIdleOffTimeout = QStringLiteral("idleOffTimeout");
inline const QString kWakeOnlyForKeystrokes = QStringLiteral("wakeOnlyForKeystrokes");
inline const QString kIgnoreExternalKeyboards = QStringLiteral("ignoreExternalKeyboards");

} // namespace vespera::keys
