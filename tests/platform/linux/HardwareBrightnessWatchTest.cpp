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
#include <QElapsedTimer>
#include <QSignalSpy>
#include <arpa/inet.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using vespera::platform::HardwareBrightnessWatch;
using vespera::platform::KeyboardBacklight;
using vespera::platform::KeyboardBacklightFinder;
using vespera::platform::LedKeyboardBacklight;
using vespera::platform::LogindSession;
using Origin = KeyboardBacklight::ChangeOrigin;

namespace {

const QString kLedName = QStringLiteral("tpacpi::kbd_backlight");

// A bus with nobody on it: no UPower, no logind.
QDBusConnection noBus()
{
    return QDBusConnection(QStringLiteral("hardware-watch-test-no-bus"));
}

// Stands in for the kernel's attribute: the accepted end of a TCP connection over loopback
// with urgent data read inline, which raises POLLPRI until read like the attribute does.
class UrgentStandIn {
public:
    UrgentStandIn()
    {
        const int listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        const auto* any = reinterpret_cast<sockaddr*>(&address);
        if (listener >= 0 && ::bind(listener, any, length) == 0 && ::listen(listener, 1) == 0 &&
            ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
            m_peer = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            if (m_peer >= 0 && ::connect(m_peer, any, length) == 0)
                m_watched = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        }
        if (listener >= 0)
            ::close(listener);
        const int inline_ = 1;
        if (m_watched >= 0)
            ::setsockopt(m_watched, SOL_SOCKET, SO_OOBINLINE, &inline_, sizeof inline_);
    }
    ~UrgentStandIn()
    {
        if (m_peer >= 0)
            ::close(m_peer);
        if (m_watched >= 0 && !m_handedOver)
            ::close(m_watched);
    }
    bool isOpen() const { return m_watched >= 0; }
    std::unique_ptr<HardwareBrightnessWatch> watch()
    {
        m_handedOver = true;
        return std::make_unique<HardwareBrightnessWatch>(m_watched, QSocketNotifier::Exception);
    }
    // The hardware changed the LED: the attribute now holds `digit`.
    void raise(char digit) { ASSERT_EQ(::send(m_peer, &digit, 1, MSG_OOB), 1); }

private:
    int m_peer = -1;
    int m_watched = -1;
    bool m_handedOver = false;
};

template <typename Predicate> bool waitFor(Predicate done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// Lets every pending wake-up be handled, so one too many would be seen.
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
    leds.add(kLedName, "1\n", "3\n");
    if (c.present && c.isDirectory)
        ASSERT_TRUE(QDir(leds.root() + QLatin1Char('/') + kLedName)
                        .mkdir(QStringLiteral("brightness_hw_changed")));
    else if (c.present)
        leds.write(kLedName, HardwareBrightnessWatch::kAttribute, "2\n");

    EXPECT_EQ(HardwareBrightnessWatch::open(leds.root() + QLatin1Char('/') + kLedName) != nullptr,
              c.watched);

    // The finder gives the LED either way; only the watch differs, and the log says so.
    QStringList lookedAt;
    const auto backlight = KeyboardBacklightFinder::find({}, &lookedAt, noBus(), leds.root());
    ASSERT_TRUE(backlight);
    EXPECT_EQ(backlight->name(), kLedName);
    EXPECT_EQ(backlight->brightness(), 1);
    auto* ledBacklight = dynamic_cast<LedKeyboardBacklight*>(backlight.get());
    ASSERT_TRUE(ledBacklight);
    EXPECT_EQ(ledBacklight->watchesHardwareChanges(), c.watched);
    // A plain file is always readable and never raises POLLPRI: a watch that woke on it
    // would announce changes that never happened, without end.
    QSignalSpy changes(backlight.get(), &KeyboardBacklight::brightnessChanged);
    settle();
    EXPECT_EQ(changes.count(), 0);
    EXPECT_TRUE(
        lookedAt.join(u'\n').contains(c.watched ? QStringLiteral("hardware changes watched")
                                                : QStringLiteral("hardware changes not reported")))
        << lookedAt.join(u'\n').toStdString();
    // Without a bus the LED cannot be written; the reason, a sentence, ends the line.
    EXPECT_FALSE(lookedAt.join(u'\n').contains(QStringLiteral(".,")))
        << lookedAt.join(u'\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Drivers, HardwareBrightnessAttribute,
                         ::testing::Values(Attribute{"absent", false, false, false},
                                           Attribute{"present", true, false, true},
                                           Attribute{"unreadable", true, true, false}),
                         [](const auto& param) { return std::string(param.param.label); });

class HardwareBrightnessWatchTest : public ::testing::Test {
protected:
    void SetUp() override { leds.add(kLedName, "1\n", "3\n"); }

    void watch(std::unique_ptr<HardwareBrightnessWatch> watch)
    {
        backlight = std::make_unique<LedKeyboardBacklight>(
            vespera::platform::SysfsLed(leds.root(), kLedName),
            std::make_unique<LogindSession>(noBus()), std::move(watch));
        QObject::connect(backlight.get(), &KeyboardBacklight::brightnessChanged,
                         [this](int raw, Origin origin) { changes.emplace_back(raw, origin); });
    }

    LedTree leds;
    std::unique_ptr<LedKeyboardBacklight> backlight;
    std::vector<std::pair<int, Origin>> changes;
};

TEST_F(HardwareBrightnessWatchTest, EachHardwareChangeIsAnnouncedOnceAsMadeElsewhere)
{
    UrgentStandIn standIn;
    ASSERT_TRUE(standIn.isOpen());
    watch(standIn.watch());
    ASSERT_TRUE(backlight->watchesHardwareChanges());
    settle();
    EXPECT_TRUE(changes.empty()) << "nothing is announced before the hardware changes it";

    struct Step {
        const char* label;
        QByteArray brightness; // the LED's file when the hardware reports
        char attribute;        // what brightness_hw_changed says it set
        int announced;
    };
    const Step steps[] = {
        // What the LED shows now wins: a write may have followed the hardware's change.
        {"the LED's value", "3\n", '2', 3},
        {"the value shown already", "3\n", '3', 3},
        {"an unreadable brightness falls back on the attribute", "junk\n", '2', 2},
        {"the attribute's value is clamped", "junk\n", '9', 3},
        {"an unreadable attribute still re-reads", "0\n", 'x', 0},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.label);
        const std::size_t before = changes.size();
        leds.write(kLedName, "brightness", step.brightness);
        standIn.raise(step.attribute);
        ASSERT_TRUE(waitFor([&] { return changes.size() > before; }));
        settle();
        ASSERT_EQ(changes.size(), before + 1) << "one wake-up, one announcement";
        EXPECT_EQ(changes.back(), std::make_pair(step.announced, Origin::elsewhere));
    }
    EXPECT_TRUE(backlight->watchesHardwareChanges());
}

TEST_F(HardwareBrightnessWatchTest, AnAttributeThatStopsReadingIsWatchedNoMore)
{
    // A pipe whose writer has gone reads as an end, as a removed device fails to read: it
    // would wake for ever, so the watch stops.
    int fds[2];
    ASSERT_EQ(::pipe2(fds, O_NONBLOCK | O_CLOEXEC), 0);
    ::close(fds[1]);
    watch(std::make_unique<HardwareBrightnessWatch>(fds[0], QSocketNotifier::Read));
    ASSERT_TRUE(waitFor([&] { return !backlight->watchesHardwareChanges(); }));
    settle();
    EXPECT_TRUE(changes.empty());
    // The LED is still read afresh.
    leds.write(kLedName, "brightness", "2\n");
    EXPECT_EQ(backlight->brightness(), 2);
}

} // namespace
