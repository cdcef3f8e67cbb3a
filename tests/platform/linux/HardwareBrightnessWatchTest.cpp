// Changes the hardware makes to an LED (brightness_hw_changed). No fake sysfs can raise the
// POLLPRI the kernel does, so a pipe stands in for the attribute, waking as readable; the
// attribute's own presence is tested on a directory laid out like sysfs.
#include "platform/linux/HardwareBrightnessWatch.h"

#include "LedTree.h"
#include "platform/linux/KeyboardBacklightFinder.h"
#include "platform/linux/LedKeyboardBacklight.h"
#include "platform/linux/LogindSession.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDir>
#include <QSignalSpy>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

using vespera::platform::HardwareBrightnessWatch;
using vespera::platform::KeyboardBacklight;
using vespera::platform::KeyboardBacklightFinder;
using vespera::platform::LedKeyboardBacklight;
using vespera::platform::LogindSession;
using Origin = KeyboardBacklight::ChangeOrigin;

namespace {

const QString led = QStringLiteral("tpacpi::kbd_backlight");

// A bus with nobody on it: no UPower, no logind.
QDBusConnection noBus()
{
    return QDBusConnection(QStringLiteral("hardware-watch-test-no-bus"));
}

// The write end of a pipe whose read end a watch holds, as the kernel's attribute.
class StandIn {
public:
    StandIn()
    {
        int fds[2];
        if (::pipe2(fds, O_NONBLOCK | O_CLOEXEC) == 0) {
            m_read = fds[0];
            m_write = fds[1];
        }
    }
    ~StandIn()
    {
        closeWriteEnd();
        if (m_read >= 0 && !m_handedOver)
            ::close(m_read);
    }
    std::unique_ptr<HardwareBrightnessWatch> watch()
    {
        m_handedOver = true;
        return std::make_unique<HardwareBrightnessWatch>(m_read, QSocketNotifier::Read);
    }
    bool isOpen() const { return m_read >= 0; }
    // The hardware changed the LED: the attribute now holds contents.
    void raise(const QByteArray& contents)
    {
        ASSERT_EQ(::write(m_write, contents.constData(), contents.size()), contents.size());
    }
    void closeWriteEnd()
    {
        if (m_write >= 0)
            ::close(m_write);
        m_write = -1;
    }

private:
    int m_read = -1;
    int m_write = -1;
    bool m_handedOver = false;
};

void settle()
{
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

struct Attribute {
    const char* label;
    bool present;
    bool isDirectory; // something in its place that cannot be read as an attribute
    bool watched;
};

class HardwareBrightnessAttribute : public ::testing::TestWithParam<Attribute> {};

TEST_P(HardwareBrightnessAttribute, IsWatchedOnlyWhenTheDriverHasIt)
{
    const Attribute& c = GetParam();
    LedTree leds;
    leds.add(led, "1\n", "3\n");
    if (c.present && c.isDirectory)
        ASSERT_TRUE(QDir(leds.root() + QLatin1Char('/') + led)
                        .mkdir(QStringLiteral("brightness_hw_changed")));
    else if (c.present)
        leds.write(led, HardwareBrightnessWatch::attribute, "2\n");

    EXPECT_EQ(HardwareBrightnessWatch::open(leds.root() + QLatin1Char('/') + led) != nullptr,
              c.watched);

    // The finder gives the LED either way; only the watch differs, and the log says so.
    QStringList lookedAt;
    const auto backlight = KeyboardBacklightFinder::find({}, &lookedAt, noBus(), leds.root());
    ASSERT_TRUE(backlight);
    EXPECT_EQ(backlight->name(), led);
    EXPECT_EQ(backlight->brightness(), 1);
    auto* ledBacklight = dynamic_cast<LedKeyboardBacklight*>(backlight.get());
    ASSERT_TRUE(ledBacklight);
    EXPECT_EQ(ledBacklight->watchesHardwareChanges(), c.watched);
    EXPECT_TRUE(
        lookedAt.join(u'\n').contains(c.watched ? QStringLiteral("hardware changes watched")
                                                : QStringLiteral("hardware changes not reported")))
        << lookedAt.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Drivers, HardwareBrightnessAttribute,
                         ::testing::Values(Attribute{"absent", false, false, false},
                                           Attribute{"present", true, false, true},
                                           Attribute{"unreadable", true, true, false}),
                         [](const auto& param) { return std::string(param.param.label); });

class HardwareBrightnessWatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(standIn.isOpen());
        leds.add(led, "1\n", "3\n");
        backlight = std::make_unique<LedKeyboardBacklight>(
            vespera::platform::SysfsLed(leds.root(), led), std::make_unique<LogindSession>(noBus()),
            standIn.watch());
        QObject::connect(backlight.get(), &KeyboardBacklight::brightnessChanged,
                         [this](int raw, Origin origin) { changes.emplace_back(raw, origin); });
    }

    LedTree leds;
    StandIn standIn;
    std::unique_ptr<LedKeyboardBacklight> backlight;
    std::vector<std::pair<int, Origin>> changes;
};

TEST_F(HardwareBrightnessWatchTest, EachHardwareChangeIsAnnouncedAsMadeElsewhereWithTheLedsValue)
{
    ASSERT_TRUE(backlight->watchesHardwareChanges());
    settle();
    EXPECT_TRUE(changes.empty()) << "nothing is announced before the hardware changes it";

    // The LED's brightness is what it shows now; the attribute may lag behind a later write.
    leds.write(led, "brightness", "3\n");
    standIn.raise("2\n");
    settle();
    EXPECT_EQ(changes, (std::vector<std::pair<int, Origin>>{{3, Origin::elsewhere}}));

    // The keys land on the value shown: still their change, still announced.
    standIn.raise("3\n");
    settle();
    EXPECT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes.back(), std::make_pair(3, Origin::elsewhere));

    // A brightness that cannot be read falls back on what the attribute says, clamped.
    leds.write(led, "brightness", "junk\n");
    standIn.raise("9\n");
    settle();
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes.back(), std::make_pair(3, Origin::elsewhere));
    leds.write(led, "brightness", "0\n");
    standIn.raise("junk\n");
    settle();
    ASSERT_EQ(changes.size(), 4u);
    EXPECT_EQ(changes.back(), std::make_pair(0, Origin::elsewhere));
    EXPECT_TRUE(backlight->watchesHardwareChanges());
}

TEST_F(HardwareBrightnessWatchTest, AnAttributeThatStopsReadingIsWatchedNoMore)
{
    // Gone for good (the device was removed): it would wake for ever, so the watch stops.
    standIn.closeWriteEnd();
    settle();
    EXPECT_FALSE(backlight->watchesHardwareChanges());
    EXPECT_TRUE(changes.empty());
    // The LED is still read afresh.
    leds.write(led, "brightness", "2\n");
    EXPECT_EQ(backlight->brightness(), 2);
}

} // namespace
