/*
 * Pins the text of each listed error and checks that an error caught as a std::exception still
 * gives its case and message. The IOKit case carries a code that appears in the text; the others
 * have fixed texts.
 */
#include "engine/BrightnessError.h"

#include "common/QtPrinters.h"

#include <gtest/gtest.h>

namespace vespera {
namespace {

using ErrorCase = BrightnessError::Case;

struct DescriptionCase {
    BrightnessError error;
    const char* description;
};

TEST(BrightnessErrorTest, DescribesEveryCase)
{
    // The third code is 3758097122 unsigned; taking away 4294967296 gives the -536870174 expected
    // as a signed 32-bit number.
    const DescriptionCase cases[] = {
        {BrightnessError::ioKitError(0), "IOKit error: 0"},
        {BrightnessError::ioKitError(5), "IOKit error: 5"},
        // kIOReturnNotPermitted has the top bit set and prints negative.
        {BrightnessError::ioKitError(static_cast<qint32>(0xE00002E2u)), "IOKit error: -536870174"},
        {BrightnessError::ioKitError(-1), "IOKit error: -1"},
        {BrightnessError(ErrorCase::frameworkNotFound), "CoreBrightness framework not found"},
        {BrightnessError(ErrorCase::clientCreationFailed),
         "Failed to create KeyboardBrightnessClient"},
        {BrightnessError(ErrorCase::noKeyboardFound), "No keyboard backlight found"},
        {BrightnessError(ErrorCase::serviceNotFound), "kbd-backlight IOKit service not found"},
        {BrightnessError(ErrorCase::setBrightnessFailed), "Failed to set brightness"},
        {BrightnessError(ErrorCase::getBrightnessFailed), "Failed to get brightness"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.error.errorDescription(), QString::fromUtf8(c.description));
}

// Catching by reference keeps the dynamic type, which the cast needs; a catch by value would slice
// the error down to its base.
TEST(BrightnessErrorTest, CaughtAsAStandardExceptionItKeepsItsCase)
{
    try {
        throw BrightnessError(ErrorCase::setBrightnessFailed);
    } catch (const std::exception& e) {
        const auto* error = dynamic_cast<const BrightnessError*>(&e);
        // Fatal, since the next line dereferences the pointer.
        ASSERT_NE(error, nullptr);
        EXPECT_EQ(error->errorCase(), ErrorCase::setBrightnessFailed);
        EXPECT_STREQ(e.what(), "Failed to set brightness");
    }
}

} // namespace
} // namespace vespera
