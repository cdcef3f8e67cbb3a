/*
 * Defines the backlight log category, which drops debug messages unless logging rules enable them.
 */
#include "BacklightLog.h"

Q_LOGGING_CATEGORY(lcBacklight, "com.vesp.Backlight", QtInfoMsg)
