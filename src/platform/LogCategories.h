#pragma once

#include <QLoggingCategory>

// Subsystem "com.vesp", one category per area.
Q_DECLARE_LOGGING_CATEGORY(lcCoreBrightness)
Q_DECLARE_LOGGING_CATEGORY(lcIdleOff)
Q_DECLARE_LOGGING_CATEGORY(lcHold)
Q_DECLARE_LOGGING_CATEGORY(lcUpdates)
