/*
 * Checks how a keyboard is judged to be built in from its name and bus type, and how that bus type
 * is read from sysfs. The first test runs a table of names and buses through one rule. The second
 * builds a small sysfs tree in a temporary directory, so no real device is needed.
 */
#include "platform/linux/BuiltInKeyboardRule.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using vespera::platform::BuiltInKeyboardRule;

namespace {

constexpr int kUsb = 0x03, bluetooth = 0x05, i8042 = 0x11, i2c = 0x18, spi = 0x1C, host = 0x19;

TEST(BuiltInKeyboardRuleTest, TellsLaptopKeyboardsFromExternalOnes)
{
    // This name has no hint of its own and is tested on USB, so only the list given here can make
    // it built in.
    const BuiltInKeyboardRule rule({QStringLiteral("My Named Keyboard")});
    // USB appears with both results, so on that bus the name has to decide.
    const struct {
        const char* name;
        std::optional<int> bus;
        bool builtIn;
    } cases[] = {
        {"AT Translated Set 2 keyboard", i8042, true},
        {"AT Translated Set 2 keyboard", std::nullopt, true}, // no device node (Xwayland, VMs)
        {"Apple Internal Keyboard / Trackpad", kUsb, true},   // older Macs: internal but on USB
        {"Apple MTP keyboard", std::nullopt, true},
        {"Apple SPI Keyboard", spi, true},
        {"ELAN0001:00 04F3:3140 Keyboard", i2c, true},
        {"Some Vendor internal keyboard", kUsb, true},
        {"Logitech USB Keyboard", kUsb, false},
        {"Keychron K2", bluetooth, false},
        {"Virtual core XTEST keyboard", std::nullopt, false},
        {"Power Button", host, false},
        {"My Named Keyboard", kUsb, true}, // named by the caller
    };
    for (const auto& c : cases)
        EXPECT_EQ(rule.isBuiltIn(QString::fromLatin1(c.name), c.bus), c.builtIn) << c.name;
}

TEST(BuiltInKeyboardRuleTest, ReadsTheBusOfADeviceNodeFromSysfs)
{
    QTemporaryDir sys;
    ASSERT_TRUE(QDir(sys.path()).mkpath(QStringLiteral("class/input/event3/device/id")));
    QFile bus(sys.filePath(QStringLiteral("class/input/event3/device/id/bustype")));
    ASSERT_TRUE(bus.open(QIODevice::WriteOnly));
    // The text is hexadecimal without a prefix: 0011 means 0x11, or 17, and reading it as decimal
    // would give 11.
    bus.write("0011\n");
    bus.close();
    EXPECT_EQ(BuiltInKeyboardRule::busTypeOfNode(QStringLiteral("/dev/input/event3"), sys.path()),
              i8042);
    EXPECT_EQ(BuiltInKeyboardRule::busTypeOfNode(QStringLiteral("/dev/input/event4"), sys.path()),
              std::nullopt);
    EXPECT_EQ(BuiltInKeyboardRule::busTypeOfNode(QStringLiteral("/dev/input/mouse0"), sys.path()),
              std::nullopt);
}

} // namespace
