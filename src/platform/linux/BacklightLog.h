#pragma once

#include <QLoggingCategory>

// The Linux keyboard backlight: what was found, which writer is used, refusals.
Q_DECLARE_LOGGING_CATEGORY(lcBacklight)
