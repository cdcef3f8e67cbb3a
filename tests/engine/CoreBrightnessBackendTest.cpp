/*
 * Runs the CoreBrightness backend against a simulated Mac and checks both its answers and the
 * messages it sends to the simulated client. The backend loads its library, client and keyboard ID
 * while it is being constructed, so a test first sets the faults it wants and then builds the
 * backend. After an operation the tests compare the recorded selectors, arguments and log lines
 * with the expected ones, which also shows which messages were left out. Table tests make a new
 * SimulatedMac for each case, so no fault or recorded message carries over to the next.
 */
#include "engine/CoreBrightnessBackend.h"

#include "common/LogCapture.h"
#include "common/QtPrinters.h"
#include "engine/BrightnessError.h"
#include "platform/sim/SimulatedMac.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <mutex>
#include <optional>

namespace vespera {
namespace {

using Line = LogCapture::Line;
using sim::Faults;

constexpr const char* kCategory = "com.vesp.CoreBrightness";
// These selectors serve twice: they are compared with the recorded messages, and they go into
// missingMessages to take a message away from the client. The text has to match the simulator's
// spelling exactly, colons included.
const QString kFadingSet = QStringLiteral("setBrightness:fadeSpeed:commit:forKeyboard:");
const QString kPlainSet = QStringLiteral("setBrightness:forKeyboard:");
const QString kReadBack = QStringLiteral("brightnessForKeyboard:");
const QString kAutoBrightness = QStringLiteral("enableAutoBrightness:forKeyboard:");
const QString kIdleDimming = QStringLiteral("suspendIdleDimming:forKeyboard:");
const QString kIdleDimTime = QStringLiteral("idleDimTimeForKeyboard:");
const QString kRegisterKeys = QStringLiteral("registerNotificationForKeys:keyboardID:block:");
const QString kCopyIDs = QStringLiteral("copyKeyboardBacklightIDs");

class CoreBrightnessBackendTest : public ::testing::Test {
protected:
    // Kept apart from the fixture's construction so that a test can set faults on mac first; a
    // fault set after this call comes too late for loading.
    void build() { backend = std::make_unique<CoreBrightnessBackend>(mac.macApis().loader); }

    // Declared before the backend, so it is destroyed after it and the loader is still there while
    // the backend lets go of its client and library.
    sim::SimulatedMac mac;
    std::unique_ptr<CoreBrightnessBackend> backend;
};

// One way for loading to go, with the state it must leave behind. Being unavailable does not imply
// that nothing was loaded, so the library and the client are expected separately.
struct LoadCase {
    const char* name;
    std::function<void(Faults&)> fault;
    bool available;
    // The one line loading must log; None means that it logs nothing.
    enum class Log { KeyboardID, DlopenFailed, ClassNotFound, None } log;
    bool frameworkOpen;
    // Can be 1 although the backend is unavailable: the client is made before it is asked for
    // keyboard IDs, and it is kept when no usable ID comes back.
    int liveClients;
};

TEST(CoreBrightnessBackendTableTest, LoadingFindsClientAndKeyboardOrStaysUnavailable)
{
    using Log = LoadCase::Log;
    using Ids = Faults::Identifiers;
    // The cases follow the loading steps: open the library, find the class, make a client, ask it
    // for identifiers. A failure in the first two is logged and leaves no client. A failure at the
    // identifiers is silent and leaves the library open and one client alive.
    const LoadCase cases[] = {
        {"normal", [](Faults&) {}, true, Log::KeyboardID, true, 1},
        {"framework missing", [](Faults& f) { f.frameworkMissing = true; }, false,
         Log::DlopenFailed, false, 0},
        {"class missing", [](Faults& f) { f.classMissing = true; }, false, Log::ClassNotFound, true,
         0},
        {"class not an object class", [](Faults& f) { f.classNotObjectClass = true; }, false,
         Log::ClassNotFound, true, 0},
        {"identifier array absent", [](Faults& f) { f.identifiers = Ids::Absent; }, false,
         Log::None, true, 1},
        {"identifier array empty", [](Faults& f) { f.identifiers = Ids::Empty; }, false, Log::None,
         true, 1},
        {"first identifier not a number", [](Faults& f) { f.identifiers = Ids::FirstNotNumber; },
         false, Log::None, true, 1},
        {"several identifiers", [](Faults& f) { f.identifiers = Ids::Several; }, true,
         Log::KeyboardID, true, 1},
        {"client without the identifier query",
         [](Faults& f) { f.missingMessages.insert(kCopyIDs); }, false, Log::None, true, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim::SimulatedMac local;
        c.fault(local.faults());
        // The capture has to start before the backend is constructed, because the line is logged
        // during loading.
        LogCapture lines(kCategory);
        CoreBrightnessBackend b(local.macApis().loader);

        EXPECT_EQ(b.isAvailable(), c.available);
        EXPECT_EQ(b.canFade(), c.available); // these clients all understand the fading set
        EXPECT_EQ(b.name(), QStringLiteral("CoreBrightness"));
        // The list holds one path even when the framework is missing, so there is one attempt and
        // no second path is tried.
        EXPECT_EQ(local.openedLibraryPaths(),
                  QStringList{QString::fromLatin1(CoreBrightnessBackend::kFrameworkPath)});
        EXPECT_EQ(local.lastOpenMode(), 1);
        EXPECT_EQ(local.isFrameworkOpen(), c.frameworkOpen);
        EXPECT_EQ(local.liveClients(), c.liveClients);
        EXPECT_TRUE(local.unrecognisedMessages().empty());

        std::vector<Line> expected;
        switch (c.log) {
        case Log::KeyboardID:
            expected = {{QtInfoMsg, QStringLiteral("Keyboard ID: %1").arg(local.keyboardID())}};
            break;
        case Log::DlopenFailed:
            expected = {{QtCriticalMsg, QStringLiteral("dlopen failed")}};
            break;
        case Log::ClassNotFound:
            expected = {
                {QtCriticalMsg, QStringLiteral("KeyboardBrightnessClient class not found")}};
            break;
        case Log::None:
            break;
        }
        // The whole list is compared, so an extra line fails the case just as a missing one does.
        EXPECT_EQ(lines.lines(), expected);
    }
}

TEST(CoreBrightnessBackendTableTest, WhileUnavailableEveryOperationRefusesAndNothingIsSent)
{
    // One fault for each place where loading can stop: at the library, at the class and at the
    // identifiers.
    const std::function<void(Faults&)> faults[] = {
        [](Faults& f) { f.frameworkMissing = true; },
        [](Faults& f) { f.classMissing = true; },
        [](Faults& f) { f.identifiers = Faults::Identifiers::Empty; },
    };
    for (const auto& fault : faults) {
        sim::SimulatedMac local;
        fault(local.faults());
        // A time other than 0, so that the 0 expected from idleDimTime() below cannot be the
        // system's own value.
        local.setIdleDimTime(20);
        CoreBrightnessBackend b(local.macApis().loader);
        // Loading may already have sent messages, such as the query for identifiers, so the count
        // is taken after construction.
        const std::size_t sent = local.messages().size();

        const std::function<void()> throwing[] = {
            [&] { b.setBrightness(0.5f, 350); },
            [&] { b.setAutoBrightness(false); },
            [&] { b.setIdleDimmingSuspended(true); },
        };
        // The three setters report the missing client by throwing. Reaching ADD_FAILURE means that
        // a call returned normally.
        for (const auto& call : throwing) {
            try {
                call();
                ADD_FAILURE() << "expected clientCreationFailed";
            } catch (const BrightnessError& e) {
                EXPECT_EQ(e.errorCase(), BrightnessError::Case::clientCreationFailed);
            }
        }
        // The read and the observation do not throw: the time reads as 0 and the handler is simply
        // not registered.
        EXPECT_EQ(b.idleDimTime(), 0.0);
        int calls = 0;
        b.observeIdleDimTime([&](double) { ++calls; });
        // Had a registration slipped through, this change would reach the handler and raise calls.
        local.setIdleDimTime(30);
        EXPECT_EQ(local.notificationRegistrations(), 0);
        EXPECT_EQ(calls, 0);
        EXPECT_EQ(local.messages().size(), sent);
    }
}

TEST_F(CoreBrightnessBackendTest, SeveralIdentifiersUseTheFirst)
{
    mac.faults().identifiers = Faults::Identifiers::Several;
    build();
    backend->setBrightness(0.25f, 350);
    // An assertion, because back() on an empty list would be undefined.
    ASSERT_FALSE(mac.brightnessCommands().empty());
    // Argument 3 of the fading set is the keyboard ID.
    EXPECT_EQ(mac.brightnessCommands().back().arguments.value(3).toULongLong(), mac.keyboardID());
}

TEST_F(CoreBrightnessBackendTest, FadingSetCarriesBrightnessSpeedCommitAndKeyboard)
{
    build();
    backend->setBrightness(0.022f, 20000);
    const auto commands = mac.brightnessCommands();
    ASSERT_EQ(commands.size(), 1u);
    const QVariantList& a = commands.front().arguments;
    EXPECT_EQ(commands.front().selector, kFadingSet);
    // Compared exactly: the float has to reach the client without rounding or a detour through
    // another scale.
    EXPECT_EQ(a.value(0).toFloat(), 0.022f);
    EXPECT_EQ(a.value(1).toLongLong(), 20000);
    // The commit argument, which the backend fills in itself since setBrightness() takes only a
    // brightness and a fade.
    EXPECT_TRUE(a.value(2).toBool());
    EXPECT_EQ(a.value(3).toULongLong(), mac.keyboardID());
}

// One operation on a client that may lack some messages, with the traffic, log line and error it
// must produce.
struct MessageCase {
    const char* name;
    QSet<QString> missing;
    bool fadingSetReturnsFalse;
    std::function<void(CoreBrightnessBackend&)> operation;
    // Selectors in the order they are sent, without those from loading. An empty list means the
    // operation must stay silent.
    QStringList sent;
    // The expected log line; "%R" stands for the read-back value, "" for no line.
    QString logLine;
    // Empty when the operation must return normally, even if it could send nothing.
    std::optional<BrightnessError::Case> thrown;
};

// A message the client lacks must not be sent, as a real client would raise an unrecognised
// selector error. The backend falls back to another message, skips the step or throws.
TEST(CoreBrightnessBackendTableTest, EachOperationSendsOnlyWhatTheClientUnderstands)
{
    const auto setHalf = [](CoreBrightnessBackend& b) { b.setBrightness(0.5f, 350); };
    const auto autoOff = [](CoreBrightnessBackend& b) { b.setAutoBrightness(false); };
    const auto suspend = [](CoreBrightnessBackend& b) { b.setIdleDimmingSuspended(true); };
    // The format prints six decimals, so 0.5 appears as 0.500000.
    const QString setLine = QStringLiteral("setBrightness(0.500000, fade=350) → true, readback=%R");
    // The fading set is preferred, and the plain set is used only without it, with no read-back
    // and no log line. With neither, setting the brightness throws. An answer of false is logged
    // but not thrown. Without the read-back the set is still sent, but its log line is dropped.
    // The auto brightness and idle dimming messages are optional, and their absence passes without
    // error.
    const MessageCase cases[] = {
        {"fading set", {}, false, setHalf, {kFadingSet, kReadBack}, setLine, {}},
        {"fading set answers false",
         {},
         true,
         setHalf,
         {kFadingSet, kReadBack},
         QStringLiteral("setBrightness(0.500000, fade=350) → false, readback=%R"),
         {}},
        {"only the plain set", {kFadingSet}, false, setHalf, {kPlainSet}, {}, {}},
        {"no plain set", {kPlainSet}, false, setHalf, {kFadingSet, kReadBack}, setLine, {}},
        {"neither set",
         {kFadingSet, kPlainSet},
         false,
         setHalf,
         {},
         {},
         BrightnessError::Case::setBrightnessFailed},
        {"no read-back", {kReadBack}, false, setHalf, {kFadingSet}, {}, {}},
        {"auto brightness",
         {},
         false,
         autoOff,
         {kAutoBrightness},
         QStringLiteral("setAutoBrightness(false)"),
         {}},
        {"no auto brightness message", {kAutoBrightness}, false, autoOff, {}, {}, {}},
        {"idle dimming",
         {},
         false,
         suspend,
         {kIdleDimming},
         QStringLiteral("suspendIdleDimming(true)"),
         {}},
        {"no idle dimming message", {kIdleDimming}, false, suspend, {}, {}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim::SimulatedMac local;
        local.faults().missingMessages = c.missing;
        local.faults().fadingSetReturnsFalse = c.fadingSetReturnsFalse;
        CoreBrightnessBackend b(local.macApis().loader);
        // Without this, the cases that expect no message could pass merely because loading had
        // failed.
        ASSERT_TRUE(b.isAvailable());
        const std::size_t before = local.messages().size();
        // Started after construction, so the keyboard ID line from loading stays out of the
        // comparison.
        LogCapture lines(kCategory);

        std::optional<BrightnessError::Case> thrown;
        try {
            c.operation(b);
        } catch (const BrightnessError& e) {
            thrown = e.errorCase();
        }

        QStringList sent;
        for (std::size_t i = before; i < local.messages().size(); ++i)
            sent.append(local.messages()[i].selector);
        EXPECT_EQ(sent, c.sent);
        // Comparing the optionals covers both directions: an error that should not have come and
        // one that failed to come.
        EXPECT_EQ(thrown, c.thrown);
        EXPECT_TRUE(local.unrecognisedMessages().empty());
        std::vector<Line> expected;
        if (!c.logLine.isEmpty()) {
            QString text = c.logLine;
            // The read-back directly follows the set, when a fade may not have reached 0.5 yet.
            // The simulated clock has not moved since, so the simulator's present brightness is
            // the value the backend read.
            text.replace(QStringLiteral("%R"),
                         QString::asprintf("%f", static_cast<double>(local.brightness())));
            expected.push_back({QtInfoMsg, text});
        }
        EXPECT_EQ(lines.lines(), expected);
    }
}

TEST_F(CoreBrightnessBackendTest, ThePlainSetJumpsWithoutFade)
{
    mac.faults().missingMessages = {kFadingSet};
    build();
    // canFade() depends on whether the client understands the fading set, not on whether the
    // backend is available.
    EXPECT_FALSE(backend->canFade());
    backend->setBrightness(0.5f, 350);
    EXPECT_FLOAT_EQ(mac.brightness(), 0.5f);
    // The 350 passed as fade has no effect here: the target is reached without advancing the
    // clock.
    EXPECT_FALSE(mac.isFading());
}

TEST(CoreBrightnessBackendTableTest, IdleDimTimeIsNeverNegative)
{
    struct Case {
        double system;
        bool messageMissing;
        double expected;
    };
    // NaN has its own case because comparisons with it are false, so a careless lower limit could
    // let it through. The last case has a valid 12.5 in the system but no message to read it with,
    // which also gives 0.
    const Case cases[] = {
        {12.5, false, 12.5}, {0, false, 0},
        {-4, false, 0},      {std::numeric_limits<double>::quiet_NaN(), false, 0},
        {12.5, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.system);
        sim::SimulatedMac local;
        if (c.messageMissing)
            local.faults().missingMessages = {kIdleDimTime};
        local.setIdleDimTime(c.system);
        CoreBrightnessBackend b(local.macApis().loader);
        EXPECT_EQ(b.idleDimTime(), c.expected);
        EXPECT_TRUE(local.unrecognisedMessages().empty());
    }
}

// Collects what the handler receives. The lock lets a notification be delivered on one thread
// while the test reads on another.
class Received {
public:
    void operator()(double v)
    {
        std::lock_guard guard(m_mutex);
        m_values.push_back(v);
    }
    // Returns a copy, so the caller can compare the values after the lock is released.
    std::vector<double> values() const
    {
        std::lock_guard guard(m_mutex);
        return m_values;
    }

private:
    mutable std::mutex m_mutex;
    std::vector<double> m_values;
};

TEST(CoreBrightnessBackendTableTest, IdleDimTimeNotificationsReachTheHandlerFiltered)
{
    const QString key = QStringLiteral("KeyboardBacklightIdleDimTime");
    struct Case {
        const char* name;
        QVariant notificationName;
        QVariant value;
        std::vector<double> expected;
    };
    // The name decides whether the handler is called, the value only what it gets. Under the right
    // name an unusable value arrives as 0 instead of being dropped, and this includes the string
    // "45", although QVariant could convert it. Under another name, or one that is not a string,
    // nothing arrives even with a valid 45.0.
    const Case cases[] = {
        {"a new time", key, 45.0, {45.0}},
        {"an integer time", key, 30, {30.0}},
        {"a negative time", key, -3.0, {0.0}},
        {"a time that is not a number", key, std::numeric_limits<double>::quiet_NaN(), {0.0}},
        {"a value that is not a number", key, QStringLiteral("45"), {0.0}},
        {"no value", key, QVariant(), {0.0}},
        {"another property", QStringLiteral("KeyboardBacklightBrightness"), 45.0, {}},
        {"no name", QVariant(), 45.0, {}},
        {"a name that is not a string", 42, 45.0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sim::SimulatedMac local;
        CoreBrightnessBackend b(local.macApis().loader);
        Received received;
        b.observeIdleDimTime([&](double v) { received(v); });
        // Checked first, since without a registration the cases that expect no value would pass
        // for the wrong reason.
        ASSERT_EQ(local.notificationRegistrations(), 1);
        local.sendServiceNotification(c.notificationName, c.value);
        EXPECT_EQ(received.values(), c.expected);
    }
}

TEST_F(CoreBrightnessBackendTest, RegistersForTheIdleDimTimeOfItsKeyboard)
{
    build();
    Received received;
    backend->observeIdleDimTime([&](double v) { received(v); });
    // Registering sends its message last, so the newest record is the one to examine.
    const auto& registration = mac.messages().back();
    EXPECT_EQ(registration.selector, kRegisterKeys);
    EXPECT_EQ(registration.arguments.value(0).toStringList(),
              QStringList{QStringLiteral("KeyboardBacklightIdleDimTime")});
    EXPECT_EQ(registration.arguments.value(1).toULongLong(), mac.keyboardID());

    // Changing the time in the simulator takes the whole path from the service to the handler,
    // beyond the registration's arguments.
    mac.setIdleDimTime(20);
    EXPECT_EQ(received.values(), std::vector<double>{20.0});
}

TEST_F(CoreBrightnessBackendTest, WithoutTheRegistrationMessageNothingIsRegistered)
{
    // Observing must then do nothing at all: it neither throws nor sends a message the client
    // would not recognise.
    mac.faults().missingMessages = {kRegisterKeys};
    build();
    Received received;
    backend->observeIdleDimTime([&](double v) { received(v); });
    mac.setIdleDimTime(20);
    EXPECT_EQ(mac.notificationRegistrations(), 0);
    EXPECT_TRUE(received.values().empty());
    EXPECT_TRUE(mac.unrecognisedMessages().empty());
}

TEST_F(CoreBrightnessBackendTest, DestructionReleasesTheClientAndClosesTheLibrary)
{
    build();
    backend->setBrightness(0.5f, 350);
    backend.reset();
    EXPECT_EQ(mac.liveClients(), 0);
    EXPECT_FALSE(mac.isFrameworkOpen());
    // The client has to be released before the library is closed; in the opposite order its
    // messages would go to code that is no longer loaded.
    EXPECT_EQ(mac.messagesAfterFrameworkClosed(), 0);
}

} // namespace
} // namespace vespera
