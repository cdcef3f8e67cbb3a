/*
 * Checks how sleep announcements from logind are followed and how the delay lock, which keeps the
 * system from sleeping too early, is taken, handed on and given back. A mock logind on a private
 * system bus sends the sleep signals and lists the locks it has given out, so the tests see both
 * sides: what the events object believes and what logind still counts. Sleep and wake add S and W
 * to a trace. The last tests replace the mock with one that refuses locks, or leave it out.
 */
#include "platform/linux/LinuxPowerEvents.h"

#include "DbusMock.h"
#include "Poll.h"
#include "PrivateBus.h"

#include <QDBusArgument>
#include <QDir>
#include <gtest/gtest.h>
#include <optional>

using vespera::platform::LinuxPowerEvents;
using vespera::platform::SleepReadiness;

namespace {

const QString kLogin1 = QStringLiteral("org.freedesktop.login1");
const QString kLogin1Path = QStringLiteral("/org/freedesktop/login1");
const QString kManager = QStringLiteral("org.freedesktop.login1.Manager");

// Open descriptors of this process: a lock whose copies linger shows up here.
int openDescriptors()
{
    return static_cast<int>(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files).size());
}

// logind mocked on a private system bus, with an empty session bus beside it.
class LogindSleepTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(system.isRunning() && session.isRunning());
        // The mock has to be up before the events object is built, so that logind is found at the
        // start.
        ASSERT_TRUE(logind->isReady());
        events.emplace(system.connect(), session.connect());
        // The token is taken inside the handler because delaySleep() only gives a holding one
        // while the signal is being delivered.
        QObject::connect(&*events, &LinuxPowerEvents::systemWillSleep, [this] {
            trace += 'S';
            if (delayInHandler)
                token = events->delaySleep();
        });
        QObject::connect(&*events, &LinuxPowerEvents::systemDidWake, [this] { trace += 'W'; });
    }

    // The inhibitors logind knows of, as "what/who/mode".
    QStringList inhibitors()
    {
        const auto reply = logind->call(kLogin1Path, kManager, QStringLiteral("ListInhibitors"));
        QStringList result;
        // A marker instead of an empty list, so that a failed call cannot pass for "no locks".
        if (reply.arguments().isEmpty())
            return {QStringLiteral("no answer")};
        const auto argument = reply.arguments().first().value<QDBusArgument>();
        argument.beginArray();
        while (!argument.atEnd()) {
            QString what, who, why, mode;
            uint uid = 0, pid = 0;
            argument.beginStructure();
            // Fields have to be read in the order of the D-Bus structure, so all six are taken out
            // though only three are used.
            argument >> what >> who >> why >> mode >> uid >> pid;
            argument.endStructure();
            result << what + QLatin1Char('/') + who + QLatin1Char('/') + mode;
        }
        argument.endArray();
        return result;
    }

    // Compares the full list, so a second lock of the same kind fails just as a missing one does.
    bool inhibitorsBecome(const QStringList& expected)
    {
        return pollUntil([&] { return inhibitors() == expected; });
    }

    // True announces a coming sleep, false the wake after it.
    void prepareForSleep(bool start)
    {
        logind->emitSignal(kLogin1Path, kManager, QStringLiteral("PrepareForSleep"),
                           QStringLiteral("b"), {start});
    }

    const QStringList oneLock{QStringLiteral("sleep/Vespera/delay")};
    PrivateBus system{PrivateBus::Type::system};
    PrivateBus session{PrivateBus::Type::session};
    // Optional so that a test can end logind and start a new one. It has to stay below the system
    // bus, which its initializer uses.
    std::optional<DbusMock> logind{std::in_place, system, kLogin1, QStringLiteral("logind")};
    std::optional<LinuxPowerEvents> events;
    QString trace;
    bool delayInHandler = false;
    SleepReadiness token;
};

TEST_F(LogindSleepTest, HoldsADelayLockOnlyWhileWanted)
{
    EXPECT_EQ(inhibitors(), QStringList());
    events->setSleepDelayWanted(true);
    ASSERT_TRUE(inhibitorsBecome(oneLock));
    // logind may list the lock before its reply with the descriptor has been handled here, so this
    // side is waited for separately.
    EXPECT_TRUE(pollUntil([&] { return events->holdsSleepLock(); }));
    EXPECT_TRUE(events->describeSources().contains(QStringLiteral("delay lock held")))
        << events->describeSources().toStdString();
    events->setSleepDelayWanted(true); // asking again takes no second lock
    settle();
    EXPECT_EQ(inhibitors(), oneLock);

    events->setSleepDelayWanted(false);
    EXPECT_TRUE(inhibitorsBecome({}));
    EXPECT_FALSE(events->holdsSleepLock());
}

TEST_F(LogindSleepTest, SleepReleasesTheLockAfterTheHandlersAndWakeTakesANewOne)
{
    events->setSleepDelayWanted(true);
    ASSERT_TRUE(inhibitorsBecome(oneLock));
    ASSERT_TRUE(pollUntil([&] { return events->holdsSleepLock(); }));
    // Counted while the lock is held, as the baseline for the check after the release.
    const int descriptorsWithLock = openDescriptors();

    delayInHandler = true;
    prepareForSleep(true);
    ASSERT_TRUE(pollUntil([&] { return trace == QLatin1String("S"); }));
    // A handler still going dark keeps sleep waiting.
    EXPECT_TRUE(token.isHolding());
    settle();
    EXPECT_EQ(inhibitors(), oneLock);
    // The lock has passed from the events object to the token: logind still lists it, but it is no
    // longer the object's own.
    EXPECT_FALSE(events->holdsSleepLock());

    token.release();
    EXPECT_TRUE(inhibitorsBecome({}));
    // Every copy of the descriptor is gone, not only ours.
    EXPECT_EQ(openDescriptors(), descriptorsWithLock - 1);
    // Outside the handler there is nothing to delay.
    EXPECT_FALSE(events->delaySleep().isHolding());

    // The delay is still wanted, so the wake alone must bring a new lock, without another call to
    // setSleepDelayWanted().
    prepareForSleep(false);
    ASSERT_TRUE(pollUntil([&] { return trace == QLatin1String("SW"); }));
    EXPECT_TRUE(inhibitorsBecome(oneLock));
    EXPECT_TRUE(pollUntil([&] { return events->holdsSleepLock(); }));
}

TEST_F(LogindSleepTest, WithoutHandlersTheLockGoesAtOnceAndNoneIsTakenWhenNotWanted)
{
    events->setSleepDelayWanted(true);
    ASSERT_TRUE(inhibitorsBecome(oneLock));
    // The handler takes no token this time, so nothing keeps the lock once the signal has been
    // delivered.
    prepareForSleep(true);
    EXPECT_TRUE(inhibitorsBecome({}));
    // Withdrawn between sleep and wake, when no lock is held: the wake has to go by the present
    // wish, not by the one from before the sleep.
    events->setSleepDelayWanted(false);
    prepareForSleep(false);
    ASSERT_TRUE(pollUntil([&] { return trace == QLatin1String("SW"); }));
    settle();
    EXPECT_EQ(inhibitors(), QStringList());
}

TEST_F(LogindSleepTest, AStormOfSignalsEndsInTheStateOfTheLastOne)
{
    events->setSleepDelayWanted(true);
    ASSERT_TRUE(inhibitorsBecome(oneLock));
    for (int i = 0; i < 15; ++i) {
        prepareForSleep(true);
        prepareForSleep(false);
    }
    // Fifteen pairs make 30 letters. No signal may be merged or dropped, even though lock requests
    // are still under way when the next one arrives.
    ASSERT_TRUE(pollUntil([&] { return trace.size() == 30; })) << trace.toStdString();
    EXPECT_EQ(trace, QStringLiteral("SW").repeated(15));
    // Exactly one lock: none leaked from requests that crossed a sleep.
    EXPECT_TRUE(inhibitorsBecome(oneLock)) << inhibitors().join(QLatin1Char(' ')).toStdString();
    settle();
    EXPECT_EQ(inhibitors(), oneLock);

    prepareForSleep(true);
    prepareForSleep(true); // a repeated start is one sleep
    // The trace ended in W, so a final S can only come from the new sleep. With the 15 before it
    // that makes 16, not 17, for the two signals.
    ASSERT_TRUE(pollUntil([&] { return trace.endsWith(QLatin1Char('S')); }));
    EXPECT_TRUE(inhibitorsBecome({}));
    settle();
    EXPECT_EQ(trace.count(QLatin1Char('S')), 16);
}

TEST_F(LogindSleepTest, ARestartedLogindIsAskedForANewLock)
{
    events->setSleepDelayWanted(true);
    ASSERT_TRUE(inhibitorsBecome(oneLock));
    // The new mock starts with no locks and the events object stays the same, so a lock in the
    // list must come from a fresh request.
    logind.reset();
    logind.emplace(system, kLogin1, QStringLiteral("logind"));
    ASSERT_TRUE(logind->isReady());
    EXPECT_TRUE(inhibitorsBecome(oneLock));
    // Its signals reach us from the new owner of the name.
    prepareForSleep(true);
    EXPECT_TRUE(pollUntil([&] { return trace == QLatin1String("S"); }));
    EXPECT_TRUE(inhibitorsBecome({}));
}

TEST(LogindRefusedTest, ARefusedLockStillReportsSleepOnTheSignal)
{
    PrivateBus system{PrivateBus::Type::system};
    PrivateBus session{PrivateBus::Type::session};
    auto logind = DbusMock::plain(system, kLogin1, kLogin1Path, kManager);
    ASSERT_TRUE(logind.isReady());
    // Gives the plain mock an Inhibit that takes four strings, is declared to return a descriptor,
    // and raises an access error whenever it is called.
    logind.call(kLogin1Path, QStringLiteral("org.freedesktop.DBus.Mock"),
                QStringLiteral("AddMethod"),
                {kManager, QStringLiteral("Inhibit"), QStringLiteral("ssss"), QStringLiteral("h"),
                 QStringLiteral("raise dbus.exceptions.DBusException('not allowed', "
                                "name='org.freedesktop.DBus.Error.AccessDenied')")});
    LinuxPowerEvents events(system.connect(), session.connect());
    int sleeps = 0;
    // Starts as true so that only a handler that really ran and got an empty token can turn it
    // false.
    bool heldInHandler = true;
    QObject::connect(&events, &LinuxPowerEvents::systemWillSleep, [&] {
        ++sleeps;
        heldInHandler = events.delaySleep().isHolding();
    });
    events.setSleepDelayWanted(true);
    // The refusal has to be known before the signal is sent, otherwise the request could still be
    // open during the sleep.
    ASSERT_TRUE(pollUntil([&] {
        return events.describeSources().contains(QStringLiteral("lock refused"));
    })) << events.describeSources().toStdString();

    logind.emitSignal(kLogin1Path, kManager, QStringLiteral("PrepareForSleep"), QStringLiteral("b"),
                      {true});
    ASSERT_TRUE(pollUntil([&] { return sleeps == 1; }));
    EXPECT_FALSE(heldInHandler);
}

TEST(LogindMissingTest, WithoutLogindNothingBreaks)
{
    PrivateBus system{PrivateBus::Type::system};
    PrivateBus session{PrivateBus::Type::session};
    // Both buses run but nobody owns logind's name, so asking for a delay must end in a stated
    // reason and a token that holds nothing.
    LinuxPowerEvents events(system.connect(), session.connect());
    events.setSleepDelayWanted(true);
    ASSERT_TRUE(pollUntil([&] {
        return events.describeSources().contains(QStringLiteral("logind is not running"));
    })) << events.describeSources().toStdString();
    EXPECT_FALSE(events.holdsSleepLock());
    EXPECT_FALSE(events.delaySleep().isHolding());
}

} // namespace
