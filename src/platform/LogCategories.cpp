/*
 * Defines the logging categories, each letting info messages and above through by default.
 */
#include "LogCategories.h"

Q_LOGGING_CATEGORY(lcCoreBrightness, "com.vesp.CoreBrightness", QtInfoMsg)
Q_LOGGING_CATEGORY(lcIdleOff, "com.vesp.IdleOff", QtInfoMsg)
Q_LOGGING_CATEGORY(lcHold, "com.vesp.Hold", QtInfoMsg)
Q_LOGGING_CATEGORY(lcUpdates, "com.vesp.Updates", QtInfoMsg)
