/*
 * Maps each error case to a string literal, so what() allocates nothing and its pointer stays
 * valid.
 */
#include "BrightnessError.h"

namespace vespera {

const char* BrightnessError::what() const noexcept
{
    switch (m_case) {
    case Case::clientCreationFailed:
        return "Failed to create KeyboardBrightnessClient";
    case Case::setBrightnessFailed:
        return "Failed to set brightness";
    }
    return "";
}

} // namespace vespera
