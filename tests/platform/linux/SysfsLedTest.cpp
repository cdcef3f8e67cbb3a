/*
 * Checks how SysfsLed turns the text of an LED's files into numbers and which directory names it
 * takes for LEDs. Each test builds its own fake LED tree and points SysfsLed at its root. The
 * table pairs file contents with the expected result, where an empty optional means that the value
 * must be treated as unreadable.
 */
#include "platform/linux/SysfsLed.h"

#include "LedTree.h"

#include <gtest/gtest.h>

using vespera::platform::SysfsLed;

namespace {

struct LedFiles {
    // Also used as the test name's suffix, so it must be unique and made of letters, digits or
    // underscores.
    const char* label;
    QByteArray brightness;
    QByteArray max;
    std::optional<int> expectedMax;
    std::optional<int> expectedBrightness;
};

// Prints the label in failure output instead of the struct's raw bytes.
void PrintTo(const LedFiles& files, std::ostream* os)
{
    *os << files.label;
}

class SysfsLedReading : public ::testing::TestWithParam<LedFiles> {};

TEST_P(SysfsLedReading, ReadsOnlyPlausibleValues)
{
    const LedFiles& files = GetParam();
    LedTree tree;
    tree.add(QStringLiteral("kbd_backlight"), files.brightness, files.max);
    const SysfsLed led(tree.root(), QStringLiteral("kbd_backlight"));
    EXPECT_EQ(led.maxBrightness(), files.expectedMax);
    EXPECT_EQ(led.brightness(), files.expectedBrightness);
}

// A brightness above the maximum is cut to it: 300 of 255 reads as 255. A bad brightness leaves
// the maximum usable, but a bad maximum makes both unreadable, even for a brightness of 1.
// 4294967295 does not fit a 32-bit int. The binary case passes lengths because a zero byte would
// otherwise end the string.
INSTANTIATE_TEST_SUITE_P(
    Contents, SysfsLedReading,
    ::testing::Values(LedFiles{"plain", "40\n", "255\n", 255, 40},
                      LedFiles{"noNewline", "0", "3", 3, 0},
                      LedFiles{"aboveMaxIsClamped", "300\n", "255\n", 255, 255},
                      LedFiles{"negativeBrightness", "-4\n", "255\n", 255, std::nullopt},
                      LedFiles{"wordBrightness", "on\n", "255\n", 255, std::nullopt},
                      LedFiles{"emptyBrightness", "", "255\n", 255, std::nullopt},
                      LedFiles{"overflowingBrightness", "99999999999\n", "255\n", 255,
                               std::nullopt},
                      LedFiles{"zeroMax", "0\n", "0\n", std::nullopt, std::nullopt},
                      LedFiles{"negativeMax", "1\n", "-1\n", std::nullopt, std::nullopt},
                      LedFiles{"hexMax", "1\n", "0xff\n", std::nullopt, std::nullopt},
                      LedFiles{"absurdMax", "1\n", "4294967295\n", std::nullopt, std::nullopt},
                      LedFiles{"binaryJunk", QByteArray("\x01\x02", 2), QByteArray("\0", 1),
                               std::nullopt, std::nullopt}),
    [](const auto& param) { return std::string(param.param.label); });

TEST(SysfsLed, MissingDirectoryReadsAsNothing)
{
    LedTree tree;
    const SysfsLed led(tree.root(), QStringLiteral("gone::kbd_backlight"));
    EXPECT_EQ(led.maxBrightness(), std::nullopt);
    EXPECT_EQ(led.brightness(), std::nullopt);
}

TEST(SysfsLed, FindsKeyboardLedsInAStableOrderAndOnlyPlainNames)
{
    LedTree tree;
    // Added out of alphabetical order, so the expected list shows that the result is sorted. The
    // capslock LED exists but is not a keyboard backlight.
    for (const char* name : {"tpacpi::kbd_backlight", "input3::capslock", "apple::kbd_backlight"})
        tree.add(QLatin1String(name), "0", "255");
    EXPECT_EQ(SysfsLed::keyboardBacklights(tree.root()),
              (QStringList{QStringLiteral("apple::kbd_backlight"),
                           QStringLiteral("tpacpi::kbd_backlight")}));
    EXPECT_TRUE(SysfsLed::exists(tree.root(), QStringLiteral("input3::capslock")));
    // Several of these lead to real directories, such as "input3::capslock/..", and must still be
    // refused because they are not plain names. "nothing" is a plain name without a directory.
    for (const char* name : {"", ".", "..", "../x", "input3::capslock/..", "nothing"})
        EXPECT_FALSE(SysfsLed::exists(tree.root(), QLatin1String(name))) << name;
}

} // namespace
