#include "platform/Settings.h"

#include "platform/DefaultsKeys.h"
#include "platform/InMemoryUserDefaults.h"

#include <QSignalSpy>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace vespera::platform {
namespace {

class SettingsTest : public ::testing::Test {
protected:
    // Declared before settings, which is built on it, so the store is made first and destroyed
    // last.
    InMemoryUserDefaults store;
    Settings settings{store};
};

TEST_F(SettingsTest, OddStoredValuesReadAsTheirSafeMeaning)
{
    struct Case {
        const char* what;
        QString key;
        QVariant stored;
        std::function<QVariant(const Settings&)> read;
        QVariant expected;
    };
    const auto level = [](const Settings& s) { return QVariant(s.level()); };
    const auto timeout = [](const Settings& s) {
        return s.idleOffTimeout() ? QVariant(*s.idleOffTimeout()) : QVariant();
    };
    const auto keystrokes = [](const Settings& s) { return QVariant(s.wakeOnlyForKeystrokes()); };
    const Case cases[] = {
        {"absent level", keys::kLevel, QVariant(), level, 0},
        {"level as text", keys::kLevel, QStringLiteral("7"), level, 0},
        // 2^32 + 7 stays far above the scale instead of wrapping to 7.
        {"level beyond int", keys::kLevel, qint64{4294967303}, level,
         std::numeric_limits<int>::max()},
        {"absent timeout", keys::kIdleOffTimeout, QVariant(), timeout, QVariant()},
        {"timeout as text", keys::kIdleOffTimeout, QStringLiteral("30"), timeout, QVariant()},
        {"timeout 0 means never", keys::kIdleOffTimeout, 0.0, timeout, 0.0},
        {"flag as number", keys::kWakeOnlyForKeystrokes, 1, keystrokes, true},
        {"flag as other text", keys::kWakeOnlyForKeystrokes, QStringLiteral("maybe"), keystrokes,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.stored.isValid())
            store.set(c.key, c.stored);
        else
            store.remove(c.key);
        EXPECT_EQ(c.read(settings), c.expected);
    }
}

TEST_F(SettingsTest, ChangesAreAnnouncedOnceAndOnlyWhenReal)
{
    QSignalSpy level(&settings, &Settings::levelChanged);
    QSignalSpy timeout(&settings, &Settings::idleOffTimeoutChanged);
    QSignalSpy keystrokes(&settings, &Settings::wakeOnlyForKeystrokesChanged);

    settings.setLevel(5);
    settings.setLevel(5);
    settings.setLevel(27); // off the scale: refused, nothing stored
    EXPECT_EQ(level.count(), 1);
    EXPECT_EQ(store.integerForKey(keys::kLevel), 5);

    // Three real changes in six calls: to 30, to no timeout, and to NaN. NaN is unequal to itself,
    // so a plain comparison would announce the last call as a fourth.
    settings.setIdleOffTimeout(30.0);
    settings.setIdleOffTimeout(30.0);
    settings.setIdleOffTimeout(std::nullopt);
    settings.setIdleOffTimeout(std::nullopt);
    settings.setIdleOffTimeout(std::nan(""));
    settings.setIdleOffTimeout(std::nan(""));
    EXPECT_EQ(timeout.count(), 3);

    // Nothing is stored yet, and an absent flag reads as false, so setting false changes nothing.
    settings.setWakeOnlyForKeystrokes(false); // already false: no change
    settings.setWakeOnlyForKeystrokes(true);
    EXPECT_EQ(keystrokes.count(), 1);
    EXPECT_TRUE(store.boolForKey(keys::kWakeOnlyForKeystrokes));
}

TEST_F(SettingsTest, TheRelaunchMarkerIsReadUntilCleared)
{
    EXPECT_FALSE(settings.isRelaunchedForAutomaticUpdate());
    settings.markRelaunchForAutomaticUpdate();
    EXPECT_TRUE(settings.isRelaunchedForAutomaticUpdate());
    settings.clearRelaunchMarker();
    // Clearing removes the key itself instead of storing false.
    EXPECT_FALSE(store.contains(keys::kRelaunchedForAutomaticUpdate));
}

} // namespace
} // namespace vespera::platform
