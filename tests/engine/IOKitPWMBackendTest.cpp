/*
 * Checks how the PWM backend finds the keyboard light's driver entry, reads its high-period and
 * gives back the handles it took. The simulated Mac supplies the faults, the live brightness and
 * the handle records, while a scripted registry feeds raw values the simulated driver would not
 * produce. A reading is limited to 0 through 960, and a missing or unusable value gives no reading
 * instead of 0.
 */
#include "engine/IOKitPWMBackend.h"

#include "ScriptedDriverRegistry.h"
#include "common/QtPrinters.h"
#include "platform/sim/SimulatedMac.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <optional>

namespace vespera {
namespace {

using sim::Faults;

struct DriverCase {
    const char* name;
    std::function<void(Faults&)> fault;
    bool available;
    // False with available true means that the entry was found but its connection was refused;
    // readings then still work without it.
    bool usesConnection;
    bool liveReading; // otherwise the reading is none
    // Whether the property table can be read. It can be there although the high-period in it is
    // unusable.
    bool hasTable;
};

TEST(IOKitPWMBackendTest, FindsTheDriverEntryAndReadsItOrAnswersNone)
{
    using HP = Faults::HighPeriod;
    // Only a missing entry makes the backend unavailable. A high-period that is absent, a string
    // or fractional costs the reading but not the table, while a failed property read costs both.
    const DriverCase cases[] = {
        {"normal", [](Faults&) {}, true, true, true, true},
        {"no driver entry", [](Faults& f) { f.noDriverEntry = true; }, false, false, false, false},
        {"entry found only by class", [](Faults& f) { f.driverOnlyByClass = true; }, true, true,
         true, true},
        {"connection refused", [](Faults& f) { f.connectionRefused = true; }, true, false, true,
         true},
        {"high-period absent", [](Faults& f) { f.highPeriod = HP::Absent; }, true, true, false,
         true},
        {"high-period a string", [](Faults& f) { f.highPeriod = HP::NotInteger; }, true, true,
         false, true},
        {"high-period fractional", [](Faults& f) { f.highPeriod = HP::Fractional; }, true, true,
         false, true},
        {"property read fails", [](Faults& f) { f.propertiesReadFails = true; }, true, true, false,
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim::SimulatedMac mac;
        c.fault(mac.faults());
        mac.setSystemBrightness(0.25f);
        mac.advance(0.02); // past a driver refresh
        {
            // The inner block ends the backend's life before the handles are counted below, so its
            // destructor is part of the test.
            IOKitPWMBackend backend(mac.macApis().registry);
            EXPECT_EQ(backend.name(), QStringLiteral("IOKit PWM"));
            EXPECT_EQ(backend.isAvailable(), c.available);
            EXPECT_EQ(backend.usesConnection(), c.usesConnection);

            const auto reading = backend.readHighPeriod();
            if (c.liveReading) {
                ASSERT_TRUE(reading);
                // A full period is 960, so a brightness of 0.25 gives 960 × 0.25 = 240.
                EXPECT_EQ(*reading, 240);
                EXPECT_EQ(*reading, mac.highPeriod());
            } else {
                EXPECT_FALSE(reading);
            }

            const auto table = backend.dumpProperties();
            ASSERT_EQ(table.has_value(), c.hasTable);
            if (table) {
                for (const char* key : {"low-period", "enabled", "keyboard-id", "DeviceID"})
                    EXPECT_TRUE(table->contains(QLatin1String(key))) << key;
                // The table shows the raw properties, so the key appears even where its value is
                // rejected as a reading.
                EXPECT_EQ(table->contains(QStringLiteral("high-period")),
                          mac.faults().highPeriod != HP::Absent);
            }
        }
        // These three catch a leak, a connection left open and a handle released twice or never
        // owned.
        EXPECT_EQ(mac.outstandingHandles(), 0);
        EXPECT_EQ(mac.openConnections(), 0);
        EXPECT_EQ(mac.invalidReleases(), 0);
        for (const auto& record : mac.handleRecords())
            EXPECT_TRUE(record.releasedAt) << record.entryName.toStdString();
        // Without an entry there is nothing to hold, so no handle may have been recorded at all.
        if (!c.available) {
            EXPECT_TRUE(mac.handleRecords().empty());
        }
    }
}

TEST(IOKitPWMBackendTest, TheReadingFollowsTheBacklightLive)
{
    sim::SimulatedMac mac;
    IOKitPWMBackend backend(mac.macApis().registry);
    // One backend serves all four values, so a reading cached from an earlier round would fail. At
    // 0.01 the product is 9.6, which rounds to 10.
    for (const float brightness : {0.0f, 0.01f, 0.5f, 1.0f}) {
        mac.setSystemBrightness(brightness);
        // The driver refreshes its value with a delay; without this step the old reading would
        // still be there.
        mac.advance(0.02);
        EXPECT_EQ(backend.readHighPeriod(), mac.highPeriod());
        EXPECT_EQ(backend.readHighPeriod(), qRound(960 * brightness));
    }
}

TEST(IOKitPWMBackendTest, ReadingsOutsideOnePeriodAreLimitedToIt)
{
    constexpr qint64 smallest = std::numeric_limits<qint64>::min();
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    // Values below 0 become 0 and values above 960 become 960, so 961 reads as 960. The largest
    // unsigned value does not fit a signed 64-bit integer and gives no reading, whereas -1e18 does
    // fit and is raised to 0.
    const struct {
        QVariant raw;
        std::optional<qint64> reading;
    } cases[] = {
        {QVariant(smallest), 0},
        {QVariant(qint64{-1}), 0},
        {QVariant(qint64{0}), 0},
        {QVariant(qint64{7}), 7},
        {QVariant(qint64{960}), 960},
        {QVariant(qint64{961}), 960},
        {QVariant(largest), 960},
        {QVariant(std::numeric_limits<quint64>::max()), std::nullopt}, // no signed value at all
        {QVariant(-1e18), 0},
    };
    ScriptedDriverRegistry registry;
    IOKitPWMBackend backend(registry);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.raw.toString().toStdString());
        // Inserted after the backend was built and replacing the previous value, so this also
        // requires a new lookup for each reading.
        registry.properties.insert(QStringLiteral("high-period"), c.raw);
        EXPECT_EQ(backend.readHighPeriod(), c.reading);
    }

    // The simulated driver's extreme values arrive the same way.
    for (const auto& [fault, want] : {std::pair{Faults::HighPeriod::Smallest, qint64{0}},
                                      std::pair{Faults::HighPeriod::Largest, qint64{960}}}) {
        sim::SimulatedMac mac;
        mac.faults().highPeriod = fault;
        IOKitPWMBackend simulated(mac.macApis().registry);
        EXPECT_EQ(simulated.readHighPeriod(), want);
    }
}

TEST(IOKitPWMBackendTest, ProbesTheFirstBrightnessKeyTheEntryCarries)
{
    struct Case {
        QStringList keys;
        std::optional<QString> expected;
    };
    // The rows put target-brightness before the other three keys, and both brightness and
    // set-duty-cycle before duty-cycle. An entry with none of them gives no key.
    const Case cases[] = {
        {{}, std::nullopt},
        {{"duty-cycle"}, QStringLiteral("duty-cycle")},
        {{"brightness", "duty-cycle"}, QStringLiteral("brightness")},
        {{"duty-cycle", "set-duty-cycle"}, QStringLiteral("set-duty-cycle")},
        {{"duty-cycle", "brightness", "set-duty-cycle", "target-brightness"},
         QStringLiteral("target-brightness")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys.join(',').toStdString());
        sim::SimulatedMac mac;
        // A QVariantMap sorts by key, so the order written in a case never reaches the backend and
        // the choice must come from its own preference.
        QVariantMap extra;
        for (const QString& key : c.keys)
            extra.insert(key, 1);
        mac.setExtraDriverProperties(extra);
        IOKitPWMBackend backend(mac.macApis().registry);
        EXPECT_EQ(backend.workingPropertyKey(), c.expected);
    }
}

} // namespace
} // namespace vespera
