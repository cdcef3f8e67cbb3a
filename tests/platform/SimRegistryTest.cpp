/*
 * Checks how the simulated registry hands out handles, takes them back and reads properties
 * through them. Queries and opened connections give the caller handles to return: objectRelease()
 * for entries and iterators, serviceClose() for connections. The machine counts handles still held
 * and returns it refused, and the tests compare those counts after correct and wrong use. Others
 * remove a keyboard while a handle or iterator is still in use, or advance the clock between two
 * property reads.
 */
#include "platform/sim/SimulatedMac.h"

#include <gtest/gtest.h>
#include <set>

using namespace vespera;
using platform::IOObject;
using platform::ServiceMatching;
using sim::SimulatedMac;

namespace {

// The built-in and the external keyboard share this class, so one query lists both; the Built-In
// property tells them apart.
const QString kKeyboardClass = QStringLiteral("AppleHIDKeyboardEventDriverV2");

class SimRegistryTest : public ::testing::Test {
protected:
    SimulatedMac mac;
    // Must stay declared after mac, because members are initialised in declaration order and this
    // one is taken from mac.
    platform::IORegistry& registry = mac.macApis().registry;

    // Returns handles the caller owns and must release one by one. The built-in keyboard comes
    // first, so the tests treat index 1 as the external one.
    std::vector<IOObject> allKeyboards()
    {
        IOObject iterator = 0;
        EXPECT_EQ(registry.getMatchingServices(ServiceMatching::ofClass(kKeyboardClass), &iterator),
                  platform::kKernSuccess);
        std::vector<IOObject> out;
        while (const IOObject k = registry.iteratorNext(iterator))
            out.push_back(k);
        // The iterator is a handle of its own and would count as outstanding if it were kept.
        EXPECT_EQ(registry.objectRelease(iterator), platform::kKernSuccess);
        return out;
    }
};

TEST_F(SimRegistryTest, DriverEntryFoundByNameAndByClass)
{
    // The entry answers to its name and to its class, and both queries must lead to the same set
    // of properties.
    for (const auto& matching : {ServiceMatching::name(QStringLiteral("kbd-backlight")),
                                 ServiceMatching::ofClass(QStringLiteral("AppleARMBacklight"))}) {
        const IOObject entry = registry.getMatchingService(matching);
        ASSERT_NE(entry, 0u) << matching.value.toStdString();
        QVariant table;
        ASSERT_EQ(registry.createProperties(entry, &table), platform::kKernSuccess);
        const QVariantMap map = table.toMap();
        for (const char* key : {"high-period", "low-period", "enabled", "keyboard-id", "DeviceID"})
            EXPECT_TRUE(map.contains(QString::fromLatin1(key))) << key;
        // The two values split a period of 960: a high-period of 60 leaves a low-period of 900.
        EXPECT_EQ(map.value("high-period").toLongLong() + map.value("low-period").toLongLong(),
                  960);
        EXPECT_EQ(map.value("keyboard-id").toULongLong(), mac.keyboardID());
        EXPECT_EQ(registry.createProperty(entry, QStringLiteral("enabled")), QVariant(true));
        // An unknown key yields an invalid QVariant rather than some default value.
        EXPECT_FALSE(registry.createProperty(entry, QStringLiteral("no-such-key")).isValid());
        EXPECT_EQ(registry.objectRelease(entry), platform::kKernSuccess);
    }
    EXPECT_EQ(
        registry.getMatchingService(ServiceMatching::name(QStringLiteral("AppleARMBacklight"))),
        0u); // a class is not a name
    // The failed query above returned 0 and so left nothing to release.
    EXPECT_EQ(mac.outstandingHandles(), 0);
}

TEST_F(SimRegistryTest, EveryRetainedHandleReleasedLeavesNoneOutstanding)
{
    mac.attachExternalKeyboard();
    const IOObject driver = registry.getMatchingService(ServiceMatching::name("kbd-backlight"));
    const IOObject hid = registry.getMatchingService(ServiceMatching::ofClass("IOHIDSystem"));
    IOObject connection = 0;
    ASSERT_EQ(registry.serviceOpen(driver, 0, &connection), platform::kKernSuccess);
    ASSERT_NE(connection, 0u);
    const auto keyboards = allKeyboards();
    ASSERT_EQ(keyboards.size(), 2u);

    EXPECT_EQ(mac.outstandingHandles(), 5); // driver, HID system, connection, two keyboards
    // An open connection is counted twice over: as one of the five handles and in this separate
    // tally.
    EXPECT_EQ(mac.openConnections(), 1);

    // A set drops duplicates, so a size of 5 proves that no two handles share a number.
    std::set<IOObject> distinct{driver, hid, connection, keyboards[0], keyboards[1]};
    EXPECT_EQ(distinct.size(), 5u);

    // Closing the connection also gives back its handle, which leaves four for the loop below.
    EXPECT_EQ(registry.serviceClose(connection), platform::kKernSuccess);
    EXPECT_EQ(mac.openConnections(), 0);
    for (const IOObject h : {driver, hid, keyboards[0], keyboards[1]})
        EXPECT_EQ(registry.objectRelease(h), platform::kKernSuccess);
    EXPECT_EQ(mac.outstandingHandles(), 0);
    EXPECT_EQ(mac.invalidReleases(), 0);

    // Records outlast their handles, so a missing release time names the entry that leaked.
    for (const auto& record : mac.handleRecords())
        EXPECT_TRUE(record.releasedAt.has_value()) << record.entryName.toStdString();
}

TEST_F(SimRegistryTest, WrongReleasesAreRecordedNotHonoured)
{
    const IOObject driver = registry.getMatchingService(ServiceMatching::name("kbd-backlight"));
    IOObject connection = 0;
    ASSERT_EQ(registry.serviceOpen(driver, 0, &connection), platform::kKernSuccess);

    EXPECT_NE(registry.objectRelease(connection), platform::kKernSuccess); // needs serviceClose
    EXPECT_NE(registry.serviceClose(driver), platform::kKernSuccess);      // not a connection
    EXPECT_NE(registry.objectRelease(0), platform::kKernSuccess);
    // Refused calls change no ownership: the driver and the connection are both still held, and
    // the three failures, including the release of 0, are each counted.
    EXPECT_EQ(mac.outstandingHandles(), 2);
    EXPECT_EQ(mac.invalidReleases(), 3);

    // The driver handle can be released while the connection opened from it is still open.
    EXPECT_EQ(registry.objectRelease(driver), platform::kKernSuccess);
    EXPECT_NE(registry.objectRelease(driver), platform::kKernSuccess); // double release
    EXPECT_EQ(mac.invalidReleases(), 4);
    // A released handle reads nothing, and its number is never handed out again.
    QVariant table;
    EXPECT_NE(registry.createProperties(driver, &table), platform::kKernSuccess);
    EXPECT_NE(registry.getMatchingService(ServiceMatching::name("kbd-backlight")), driver);
}

TEST_F(SimRegistryTest, RemovedKeyboardHandleStaysOwnedButReadsNothing)
{
    mac.attachExternalKeyboard();
    auto keyboards = allKeyboards();
    ASSERT_EQ(keyboards.size(), 2u);
    EXPECT_EQ(registry.createProperty(keyboards[1], "Built-In"), QVariant(false));

    mac.removeExternalKeyboard();
    // Removal makes the external keyboard's handle unreadable at once, while the built-in one
    // still works.
    EXPECT_FALSE(registry.createProperty(keyboards[1], "DebugState").isValid());
    EXPECT_TRUE(registry.createProperty(keyboards[0], "DebugState").isValid());
    // Unplugging does not release anything for the caller: both handles still count, and both
    // releases below must succeed.
    EXPECT_EQ(mac.outstandingHandles(), 2);
    for (const IOObject k : keyboards)
        EXPECT_EQ(registry.objectRelease(k), platform::kKernSuccess);

    // A new query no longer lists the removed keyboard, so only the built-in one comes back.
    auto now = allKeyboards();
    EXPECT_EQ(now.size(), 1u);
    for (const IOObject k : now)
        registry.objectRelease(k);
    EXPECT_EQ(mac.outstandingHandles(), 0);
}

TEST_F(SimRegistryTest, IteratorSkipsAnEntryRemovedAfterTheQuery)
{
    mac.attachExternalKeyboard();
    IOObject iterator = 0;
    ASSERT_EQ(registry.getMatchingServices(ServiceMatching::ofClass(kKeyboardClass), &iterator),
              platform::kKernSuccess);
    // The keyboard goes away after the query matched it but before the iterator reaches it.
    mac.removeExternalKeyboard();
    // This is the built-in keyboard; the next call gives 0 instead of a handle to the removed
    // entry.
    const IOObject first = registry.iteratorNext(iterator);
    EXPECT_NE(first, 0u);
    EXPECT_EQ(registry.iteratorNext(iterator), 0u);
    EXPECT_EQ(registry.iteratorNext(iterator), 0u); // stays at the end
    registry.objectRelease(first);
    registry.objectRelease(iterator);
    EXPECT_EQ(mac.outstandingHandles(), 0);
}

TEST_F(SimRegistryTest, PropertyTablesAreLiveCopies)
{
    const IOObject hid = registry.getMatchingService(ServiceMatching::ofClass("IOHIDSystem"));
    QVariant before;
    ASSERT_EQ(registry.createProperties(hid, &before), platform::kKernSuccess);
    mac.advance(2);
    // The first table is a snapshot that stays as it was when the clock moves, so a second read is
    // needed to see the 2 s, given in nanoseconds.
    QVariant after;
    ASSERT_EQ(registry.createProperties(hid, &after), platform::kKernSuccess);
    EXPECT_EQ(after.toMap().value("HIDIdleTime").toLongLong() -
                  before.toMap().value("HIDIdleTime").toLongLong(),
              2'000'000'000);
    // Counts the two createProperties() calls; looking up values in the returned maps adds
    // nothing.
    EXPECT_EQ(mac.propertyTableReads(), 2u);
    registry.objectRelease(hid);
}

} // namespace
