/*
 * Switches on one fault of the simulated Mac at a time and checks, through the loader and registry
 * interfaces, what goes wrong and what still works. In the first table apply sets the fault on a
 * new machine and check then observes it, after which the shared test body looks for invalid
 * releases. The second table takes one message away from the client and sends it anyway, expecting
 * a zero answer and an unchanged machine. Both tables are expanded into named tests, so a new case
 * needs only an entry with a name of its own.
 */
#include "SimTestSupport.h"
#include "platform/PropertyValues.h"

#include <functional>
#include <gtest/gtest.h>
#include <limits>

using namespace vespera;
using platform::IOObject;
using platform::ServiceMatching;
using sim::Faults;
using sim::SimulatedMac;

namespace {

const QString kKeyboardDriverClass = QStringLiteral("AppleHIDKeyboardEventDriverV2");

// Searches by entry name, while driverByClass searches by class. Keeping the two apart lets a case
// show one search failing and the other succeeding. Both give 0 when nothing matches.
IOObject driverByName(SimulatedMac& mac)
{
    return mac.macApis().registry.getMatchingService(ServiceMatching::name("kbd-backlight"));
}

IOObject driverByClass(SimulatedMac& mac)
{
    return mac.macApis().registry.getMatchingService(ServiceMatching::ofClass("AppleARMBacklight"));
}

// Uses EXPECT because ASSERT can't be used in a function that returns a value. A failed read is
// recorded and the caller gets an empty map.
QVariantMap table(SimulatedMac& mac, IOObject entry)
{
    QVariant v;
    EXPECT_EQ(mac.macApis().registry.createProperties(entry, &v), platform::kKernSuccess);
    return v.toMap();
}

// The built-in keyboard's entry (the first keyboard the registry lists), or 0.
IOObject builtInKeyboard(SimulatedMac& mac)
{
    auto& registry = mac.macApis().registry;
    IOObject iterator = 0;
    // Nothing needs releasing on this path, since a failed query leaves the iterator at 0.
    if (registry.getMatchingServices(ServiceMatching::ofClass(kKeyboardDriverClass), &iterator) !=
        platform::kKernSuccess)
        return 0;
    // The iterator is released here, but the entry taken from it stays held and passes to the
    // caller. An empty list gives 0 as well, so the caller can't tell it from a failed query.
    const IOObject first = registry.iteratorNext(iterator);
    registry.objectRelease(iterator);
    return first;
}

// The name becomes part of the test's name, so it must be unique and hold only characters
// GoogleTest accepts there.
struct FaultCase {
    const char* name;
    std::function<void(Faults&)> apply;
    std::function<void(SimulatedMac&)> check;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name where it would
// otherwise dump the bytes of the struct.
void PrintTo(const FaultCase& c, std::ostream* os)
{
    *os << c.name;
}

class FaultDoesWhatItSays : public ::testing::TestWithParam<FaultCase> {};

// The fault is set before the check touches the machine, so loading and lookups already run under
// it. An ASSERT that fails inside a check leaves only that function, and the release count is
// still tested. Handles still held don't fail the test here; cases that care about them look at
// outstandingHandles themselves.
TEST_P(FaultDoesWhatItSays, Check)
{
    SimulatedMac mac;
    GetParam().apply(mac.faults());
    GetParam().check(mac);
    EXPECT_EQ(mac.invalidReleases(), 0);
}

const FaultCase kFaultCases[] = {
    {"FrameworkMissing", [](Faults& f) { f.frameworkMissing = true; },
     [](SimulatedMac& mac) {
         EXPECT_EQ(simtest::loadClient(mac).framework, nullptr);
         EXPECT_FALSE(mac.isFrameworkOpen());
     }},
    {"ClassMissing", [](Faults& f) { f.classMissing = true; },
     [](SimulatedMac& mac) {
         auto loaded = simtest::loadClient(mac);
         // Opening must still succeed, as only the class is missing. ASSERT guards the dereference
         // that follows.
         ASSERT_TRUE(loaded.framework);
         EXPECT_EQ(loaded.framework->lookUpClass(simtest::kClientClass),
                   platform::ClassLookup::Missing);
         EXPECT_EQ(loaded.client, nullptr);
     }},
    {"ClassNotObjectClass", [](Faults& f) { f.classNotObjectClass = true; },
     [](SimulatedMac& mac) {
         auto loaded = simtest::loadClient(mac);
         // The name is found but isn't an object class, which is reported apart from Missing. No
         // client is made in either case.
         EXPECT_EQ(loaded.framework->lookUpClass(simtest::kClientClass),
                   platform::ClassLookup::NotAnObjectClass);
         EXPECT_EQ(loaded.client, nullptr);
     }},
    {"IdentifiersAbsent", [](Faults& f) { f.identifiers = Faults::Identifiers::Absent; },
     [](SimulatedMac& mac) {
         // Absent means an invalid QVariant, whereas IdentifiersEmpty gives a valid list without
         // entries. The temporary that owns the framework and client lives until the end of the
         // full expression, so both outlast the call.
         EXPECT_FALSE(simtest::loadClient(mac).client->copyKeyboardBacklightIDs().isValid());
     }},
    {"IdentifiersEmpty", [](Faults& f) { f.identifiers = Faults::Identifiers::Empty; },
     [](SimulatedMac& mac) {
         const QVariant ids = simtest::loadClient(mac).client->copyKeyboardBacklightIDs();
         // Checks the type first, because toList would also give an empty list for an invalid
         // value.
         EXPECT_EQ(ids.typeId(), QMetaType::QVariantList);
         EXPECT_TRUE(ids.toList().isEmpty());
     }},
    {"IdentifiersFirstNotNumber",
     [](Faults& f) { f.identifiers = Faults::Identifiers::FirstNotNumber; },
     [](SimulatedMac& mac) {
         const QVariantList ids =
             simtest::loadClient(mac).client->copyKeyboardBacklightIDs().toList();
         // Calling front on an empty list is undefined, so the test has to stop here if nothing
         // came back.
         ASSERT_FALSE(ids.isEmpty());
         EXPECT_FALSE(platform::isNumber(ids.front()));
     }},
    {"IdentifiersSeveral", [](Faults& f) { f.identifiers = Faults::Identifiers::Several; },
     [](SimulatedMac& mac) {
         const QVariantList ids =
             simtest::loadClient(mac).client->copyKeyboardBacklightIDs().toList();
         ASSERT_GE(ids.size(), 2);
         // The keyboard the simulation acts on comes first and the next identifier differs, so
         // code that takes the first one picks the right keyboard.
         EXPECT_EQ(ids.front().toULongLong(), mac.keyboardID());
         EXPECT_NE(ids[1].toULongLong(), mac.keyboardID());
     }},
    {"FadingSetReturnsFalseButStillFades", [](Faults& f) { f.fadingSetReturnsFalse = true; },
     [](SimulatedMac& mac) {
         auto loaded = simtest::loadClient(mac);
         // The call answers false, yet the brightness reaches 0.5, so the answer alone doesn't
         // prove that nothing happened. With a fade speed of 0 the level is there at once and no
         // clock has to be advanced.
         EXPECT_FALSE(loaded.client->setBrightnessFadeSpeed(0.5f, 0, true, mac.keyboardID()));
         EXPECT_FLOAT_EQ(mac.brightness(), 0.5f);
     }},
    {"NoDriverEntry", [](Faults& f) { f.noDriverEntry = true; },
     [](SimulatedMac& mac) {
         EXPECT_EQ(driverByName(mac), 0u);
         EXPECT_EQ(driverByClass(mac), 0u);
         // A lookup that finds nothing hands out no handle, so there is nothing to release.
         EXPECT_EQ(mac.outstandingHandles(), 0);
     }},
    {"DriverOnlyByClass", [](Faults& f) { f.driverOnlyByClass = true; },
     [](SimulatedMac& mac) {
         EXPECT_EQ(driverByName(mac), 0u);
         // Kept in a variable because the entry is needed twice, for reading its table and for the
         // release at the end.
         const IOObject entry = driverByClass(mac);
         ASSERT_NE(entry, 0u);
         EXPECT_TRUE(table(mac, entry).contains("high-period"));
         mac.macApis().registry.objectRelease(entry);
     }},
    {"ConnectionRefused", [](Faults& f) { f.connectionRefused = true; },
     [](SimulatedMac& mac) {
         auto& registry = mac.macApis().registry;
         const IOObject entry = driverByName(mac);
         // Starts at a value other than 0, so the check below proves that a refused open writes 0
         // and doesn't just leave the variable alone.
         IOObject connection = 123;
         EXPECT_NE(registry.serviceOpen(entry, 0, &connection), platform::kKernSuccess);
         EXPECT_EQ(connection, 0u);
         EXPECT_EQ(mac.openConnections(), 0);
         EXPECT_TRUE(table(mac, entry).contains("high-period")); // reads still work
         registry.objectRelease(entry);
     }},
    {"HighPeriodAbsent", [](Faults& f) { f.highPeriod = Faults::HighPeriod::Absent; },
     [](SimulatedMac& mac) {
         const QVariantMap t = table(mac, driverByName(mac));
         EXPECT_FALSE(t.contains("high-period"));
         // Shows that only the one key is gone and the rest of the table is still read.
         EXPECT_TRUE(t.contains("low-period"));
     }},
    {"HighPeriodNotInteger", [](Faults& f) { f.highPeriod = Faults::HighPeriod::NotInteger; },
     [](SimulatedMac& mac) {
         const QVariant v = table(mac, driverByName(mac)).value("high-period");
         // The key is present with a value that can't be read as an integer, which callers must
         // tell apart from a missing key.
         EXPECT_TRUE(v.isValid());
         EXPECT_FALSE(platform::toSignedInteger(v).has_value());
     }},
    {"HighPeriodFractional", [](Faults& f) { f.highPeriod = Faults::HighPeriod::Fractional; },
     [](SimulatedMac& mac) {
         const QVariant v = table(mac, driverByName(mac)).value("high-period");
         // Being a number is not enough: a value with a fraction is refused by toSignedInteger,
         // neither rounded nor cut off.
         EXPECT_TRUE(platform::isNumber(v));
         EXPECT_FALSE(platform::toSignedInteger(v).has_value());
     }},
    {"HighPeriodSmallest", [](Faults& f) { f.highPeriod = Faults::HighPeriod::Smallest; },
     [](SimulatedMac& mac) {
         const QVariant v = table(mac, driverByName(mac)).value("high-period");
         // The lowest qint64 is passed on as an ordinary value. Its negation doesn't fit in a
         // qint64, so arithmetic on the period has to allow for that.
         EXPECT_EQ(platform::toSignedInteger(v), std::numeric_limits<qint64>::min());
     }},
    {"HighPeriodLargest", [](Faults& f) { f.highPeriod = Faults::HighPeriod::Largest; },
     [](SimulatedMac& mac) {
         const QVariant v = table(mac, driverByName(mac)).value("high-period");
         // 9223372036854775807 has no exact double and would round up to 2^63, so this equality
         // also shows that the value isn't passed through a double on the way.
         EXPECT_EQ(platform::toSignedInteger(v), std::numeric_limits<qint64>::max());
     }},
    {"PropertiesReadFails", [](Faults& f) { f.propertiesReadFails = true; },
     [](SimulatedMac& mac) {
         QVariant v;
         EXPECT_NE(mac.macApis().registry.createProperties(driverByName(mac), &v),
                   platform::kKernSuccess);
         // A failed read leaves the output invalid, so a caller who looks only at the value
         // doesn't find half a table.
         EXPECT_FALSE(v.isValid());
     }},
    {"NoHidSystem", [](Faults& f) { f.noHidSystem = true; },
     [](SimulatedMac& mac) {
         EXPECT_EQ(
             mac.macApis().registry.getMatchingService(ServiceMatching::ofClass("IOHIDSystem")),
             0u);
     }},
    {"NoKeyboards", [](Faults& f) { f.noKeyboards = true; },
     [](SimulatedMac& mac) {
         // Attached on purpose: the fault has to hide external keyboards too, or the lookup below
         // would return this one.
         mac.attachExternalKeyboard();
         EXPECT_EQ(builtInKeyboard(mac), 0u);
         EXPECT_EQ(mac.outstandingHandles(), 0);
     }},
    {"KeyboardWithoutBuiltIn", [](Faults& f) { f.keyboardWithoutBuiltIn = true; },
     [](SimulatedMac& mac) {
         const IOObject k = builtInKeyboard(mac);
         ASSERT_NE(k, 0u);
         // The property is absent, which is not the same as being false. DebugState is still
         // there, so the entry is otherwise readable.
         EXPECT_FALSE(mac.macApis().registry.createProperty(k, "Built-In").isValid());
         EXPECT_TRUE(mac.macApis().registry.createProperty(k, "DebugState").isValid());
     }},
    {"KeyboardWithoutDebugState", [](Faults& f) { f.keyboardWithoutDebugState = true; },
     [](SimulatedMac& mac) {
         const IOObject k = builtInKeyboard(mac);
         EXPECT_FALSE(mac.macApis().registry.createProperty(k, "DebugState").isValid());
         // Compared with a QVariant holding true, so a missing property, being an invalid
         // QVariant, would fail the check.
         EXPECT_EQ(mac.macApis().registry.createProperty(k, "Built-In"), QVariant(true));
     }},
    {"KeyboardQueryFails", [](Faults& f) { f.keyboardQueryFails = true; },
     [](SimulatedMac& mac) {
         // Starts at 77 so that 0 afterwards proves the failed query cleared it. builtInKeyboard
         // relies on this when it returns without a release.
         IOObject iterator = 77;
         EXPECT_NE(mac.macApis().registry.getMatchingServices(
                       ServiceMatching::ofClass(kKeyboardDriverClass), &iterator),
                   platform::kKernSuccess);
         EXPECT_EQ(iterator, 0u);
         EXPECT_EQ(mac.outstandingHandles(), 0);
     }},
    {"HidIdleTimeNotNumber", [](Faults& f) { f.hidIdleTimeNotNumber = true; },
     [](SimulatedMac& mac) {
         const IOObject hid =
             mac.macApis().registry.getMatchingService(ServiceMatching::ofClass("IOHIDSystem"));
         const QVariant v = mac.macApis().registry.createProperty(hid, "HIDIdleTime");
         // The property must be there, since an absent one would pass the isNumber check below for
         // the wrong reason.
         EXPECT_TRUE(v.isValid());
         EXPECT_FALSE(platform::isNumber(v));
     }},
    {"LastReportTimeNotNumber", [](Faults& f) { f.lastReportTimeNotNumber = true; },
     [](SimulatedMac& mac) {
         const QVariantMap state =
             mac.macApis().registry.createProperty(builtInKeyboard(mac), "DebugState").toMap();
         // Looks for the key first, because value gives an invalid QVariant for a missing key and
         // that is no number either.
         EXPECT_TRUE(state.contains("LastReportTime"));
         EXPECT_FALSE(platform::isNumber(state.value("LastReportTime")));
     }},
};

INSTANTIATE_TEST_SUITE_P(Faults, FaultDoesWhatItSays, ::testing::ValuesIn(kFaultCases),
                         [](const auto& p) { return std::string(p.param.name); });

// A client lacking one message: it says so, and the message sent anyway is recorded as
// unrecognised, answers zero and changes nothing.
struct MissingMessageCase {
    const char* selector;
    // Sends the message and tells whether the answer was zero. Messages without an answer return
    // true and leave the proof to the state checks in the test body.
    std::function<bool(platform::KeyboardBrightnessClient&, quint64)> sendAnsweringZero;
};

void PrintTo(const MissingMessageCase& c, std::ostream* os)
{
    *os << c.selector;
}

class MissingMessage : public ::testing::TestWithParam<MissingMessageCase> {};

TEST_P(MissingMessage, IsNotRespondedToAndAnswersZeroIfSent)
{
    const auto& c = GetParam();
    SimulatedMac mac;
    // An idle dim time other than 0, so a zero answer from idleDimTimeForKeyboard can't be the
    // real setting.
    mac.setIdleDimTime(15);
    mac.faults().missingMessages.insert(QString::fromLatin1(c.selector));
    auto loaded = simtest::loadClient(mac);
    auto& client = *loaded.client;
    EXPECT_FALSE(client.respondsToSelector(c.selector));
    // Drops what loading and the query above may have recorded, so the lists below speak only of
    // the message sent next.
    mac.clearMessages();

    EXPECT_TRUE(c.sendAnsweringZero(client, mac.keyboardID()));
    EXPECT_TRUE(mac.messages().empty());
    ASSERT_EQ(mac.unrecognisedMessages().size(), 1u);
    EXPECT_EQ(mac.unrecognisedMessages().front().selector, c.selector);
    // The setters in the table ask for the opposite of these four values: brightness 0.5, dimming
    // suspended, automatic brightness off and one registration. A message that took effect in
    // spite of the fault would show up here.
    EXPECT_EQ(mac.brightness(), 0.0f);
    EXPECT_FALSE(mac.isIdleDimmingSuspended());
    EXPECT_TRUE(mac.isAutoBrightnessEnabled());
    EXPECT_EQ(mac.notificationRegistrations(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, MissingMessage,
    ::testing::Values(
        MissingMessageCase{
            "copyKeyboardBacklightIDs",
            [](auto& c, quint64) { return !c.copyKeyboardBacklightIDs().isValid(); }},
        MissingMessageCase{
            "setBrightness:fadeSpeed:commit:forKeyboard:",
            [](auto& c, quint64 id) { return !c.setBrightnessFadeSpeed(0.5f, 0, true, id); }},
        MissingMessageCase{"setBrightness:forKeyboard:",
                           [](auto& c, quint64 id) {
                               c.setBrightness(0.5f, id);
                               return true;
                           }},
        MissingMessageCase{"brightnessForKeyboard:",
                           [](auto& c, quint64 id) { return c.brightnessForKeyboard(id) == 0.0f; }},
        MissingMessageCase{"enableAutoBrightness:forKeyboard:",
                           [](auto& c, quint64 id) {
                               c.enableAutoBrightness(false, id);
                               return true;
                           }},
        MissingMessageCase{"suspendIdleDimming:forKeyboard:",
                           [](auto& c, quint64 id) {
                               c.suspendIdleDimming(true, id);
                               return true;
                           }},
        MissingMessageCase{"idleDimTimeForKeyboard:",
                           [](auto& c, quint64 id) { return c.idleDimTimeForKeyboard(id) == 0.0; }},
        MissingMessageCase{"registerNotificationForKeys:keyboardID:block:",
                           [](auto& c, quint64 id) {
                               // The block can stay empty, as only the number of registrations is
                               // checked.
                               c.registerNotificationForKeys(
                                   {"KeyboardBacklightIdleDimTime"}, id,
                                   [](const QVariant&, const QVariant&) {});
                               return true;
                           }}),
    [](const auto& p) {
        std::string name;
        // Test names can't contain colons, so only letters and digits are kept:
        // "setBrightness:forKeyboard:" becomes "setBrightnessforKeyboard". The names must still
        // differ after this. The cast is needed because isalnum is undefined for negative char
        // values.
        for (const char ch : std::string(p.param.selector))
            if (std::isalnum(static_cast<unsigned char>(ch)))
                name += ch;
        return name;
    });

} // namespace
