#include "BrightnessError.h"

namespace vespera {

BrightnessError::BrightnessError(Case errorCase)
    : BrightnessError(errorCase, 0)
{}

BrightnessError::BrightnessError(Case errorCase, qint32 code)
    : m_case(errorCase)
    , m_code(code)
{}

BrightnessError BrightnessError::ioKitError(qint32 code)
{
    return BrightnessError(Case::ioKitError, code);
}

QString BrightnessError::errorDescription() const
{
    if (m_case == Case::ioKitError)
        return QStringLiteral("IOKit error: %1").arg(m_code);
    return QString::fromUtf8(what());
}

const char* BrightnessError::what() const noexcept
{
    switch (m_case) {
    case Case::ioKitError:
        return "IOKit error";
    case Case::frameworkNotFound:
        return "CoreBrightness framework not found";
    case Case::clientCreationFailed:
        return "Failed to create KeyboardBrightnessClient";
    case Case::noKeyboardFound:
        return "No keyboard backlight found";
    case Case::serviceNotFound:
        return "kbd-backlight IOKit service not found";
    case Case::setBrightnessFailed:
        return "Failed to set brightness";
    case Case::getBrightnessFailed:
        return "Failed to get brightness";
    }
    return "";
}

} // namespace vespera
