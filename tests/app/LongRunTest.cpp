// Seeded random interleavings of everything a person and the machine do to the program, over
// many simulated hours, with the invariants of the controller and the idle-off monitor checked
// after every event.
//
// By default a few simulated hours per seed run (the CI version). For a long run:
//   VESPERA_LONG_RUN_HOURS=200 build/tests/app/app_tests --gtest_filter='LongRun*'
// and to replay one seed (as printed on failure):
//   VESPERA_LONG_RUN_SEED=1234 build/tests/app/app_tests --gtest_filter='LongRun*'
// VESPERA_LONG_RUN_SEED=random picks a fresh seed; VESPERA_LONG_RUN_TRACE=1 prints every event
// with the backlight's state.

#include "app/PowerStateObserver.h"
#include "common/SimMacParts.h"
#include "engine/IdleOffMonitor.h"
#include "engine/KeyboardBrightnessController.h"
#include "engine/mac/SubMinimumTechnique.h"
#include "platform/DefaultsKeys.h"
#include "platform/sim/SimulatedMac.h"

#include <QLoggingCategory>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace vespera {
namespace {

using Controller = KeyboardBrightnessController;
using sim::KeyboardKind;
namespace note = platform::notifications;

constexpr double defaultHours = 3;
const std::vector<std::uint64_t> defaultSeeds{1, 2, 3, 20240607};
constexpr std::size_t recentEventsKept = 40;
// A returning user types for this long, then the level must be back.
constexpr double settleSeconds = 20;
// A sub-minimum level goes through darkness and a slow climb of a few seconds first.
constexpr double subMinimumSettleSeconds = 30;
constexpr float standardTolerance = 0.005f;
constexpr int holdTolerance = 3; // high-period units around the target

double hoursToRun()
{
    if (const char* text = std::getenv("VESPERA_LONG_RUN_HOURS")) {
        const double hours = std::atof(text);
        if (hours > 0)
            return hours;
    }
    return defaultHours;
}

std::vector<std::uint64_t> seedsToRun()
{
    const char* text = std::getenv("VESPERA_LONG_RUN_SEED");
    if (!text || !*text)
        return defaultSeeds;
    if (std::string(text) == "random")
        return {std::random_device{}()};
    return {std::strtoull(text, nullptr, 10)};
}

class LongRun {
public:
    LongRun(std::uint64_t seed, double hours)
        : m_seed(seed)
        , m_rng(seed)
        , m_start(m_mac.now())
        , m_end(m_start + hours * 3600)
    {
        m_controller = std::make_unique<Controller>(m_platform, m_technique);
        m_observer = std::make_unique<PowerStateObserver>(*m_controller, m_platform);
        m_observer->startObserving();
        m_seenNotifications = m_mac.postedWorkspaceNotifications().size();
    }

    // Runs until the simulated time is up or an invariant breaks; returns the failure.
    std::optional<std::string> run()
    {
        while (m_mac.now() < m_end) {
            step();
            if (const auto problem = check())
                return report(*problem);
        }
        return std::nullopt;
    }

    std::uint64_t events() const { return m_events; }

private:
    bool awake() const { return !m_mac.isDisplayAsleep() && !m_mac.isSystemAsleep(); }

    int uniform(int low, int high) { return std::uniform_int_distribution(low, high)(m_rng); }
    double uniform(double low, double high)
    {
        return std::uniform_real_distribution(low, high)(m_rng);
    }
    bool chance(double p) { return std::bernoulli_distribution(p)(m_rng); }

    void log(const std::string& event)
    {
        std::ostringstream line;
        line.precision(3);
        line << std::fixed << (m_mac.now() - m_start) << " s: " << event;
        if (m_trace)
            std::cerr << line.str() << "  [level " << m_controller->currentLevel() << " hp "
                      << m_mac.highPeriod() << " b " << m_mac.brightness() << " -> "
                      << m_mac.fadeTarget() << "]\n";
        m_recent.push_back(line.str());
        if (m_recent.size() > recentEventsKept)
            m_recent.pop_front();
        ++m_events;
    }

    void advance(double seconds)
    {
        log("advance " + std::to_string(seconds));
        notePosts();
        m_mac.advance(seconds);
    }

    void step()
    {
        m_commandsBefore = commandCount();
        m_wasSuspended = m_controller->isSuspendedForSleep();
        m_settled = false;

        // Time passes between most events; the person acts only while the machine is awake.
        const int roll = uniform(0, 99);
        if (roll < 40)
            return advanceSomeTime();
        if (!awake())
            return machineWhileAsleep(roll);
        if (roll < 52)
            return chooseLevel();
        if (roll < 64)
            return input();
        if (roll < 70)
            return changeSettings();
        if (roll < 73)
            return toggleExternalKeyboard();
        if (roll < 76) {
            const double seconds = std::array{0.0, 5.0, 10.0, 30.0, 60.0, 120.0}[uniform(0, 5)];
            log("system idle-dim time " + std::to_string(seconds));
            return m_mac.setIdleDimTime(seconds);
        }
        if (roll < 82)
            return goToSleep();
        if (roll < 86)
            return wakeStorm();
        return userReturns();
    }

    void advanceSomeTime()
    {
        const int kind = uniform(0, 19);
        if (kind < 14)
            return advance(uniform(0.001, 1.5));
        if (kind < 19)
            return advance(uniform(1.5, 20.0));
        advance(uniform(20.0, 600.0));
    }

    void chooseLevel()
    {
        int level = 0;
        const int kind = uniform(0, 19);
        if (kind < 2)
            level = 0;
        else if (kind < 11)
            level = uniform(1, Controller::maxSubMinimumLevel);
        else if (kind < 19)
            level = uniform(Controller::firstStandardLevel, Controller::maxLevel);
        else
            level = uniform(-3, 30); // out of range: clamped
        log("setLevel " + std::to_string(level));
        m_chosen = std::clamp(level, Controller::minLevel, Controller::maxLevel);
        m_hasChosen = true;
        m_controller->setLevel(level);
    }

    void input()
    {
        switch (uniform(0, 3)) {
        case 0:
            log("key on built-in");
            return m_mac.pressKey(KeyboardKind::BuiltIn);
        case 1:
            if (m_mac.hasExternalKeyboard()) {
                log("key on external");
                return m_mac.pressKey(KeyboardKind::External);
            }
            log("modifier on built-in");
            return m_mac.pressModifier(KeyboardKind::BuiltIn);
        default:
            log("pointer");
            return m_mac.movePointer();
        }
    }

    void changeSettings()
    {
        auto& defaults = m_mac.defaults();
        switch (uniform(0, 2)) {
        case 0: {
            const int pick = uniform(0, 6);
            if (pick == 0) {
                log("timeout: follow the system");
                defaults.remove(keys::idleOffTimeout);
            } else {
                const double seconds = std::array{0.0, 2.0, 5.0, 30.0, 90.0, 600.0}[pick - 1];
                log("timeout " + std::to_string(seconds));
                defaults.set(keys::idleOffTimeout, seconds);
            }
            // What the inactivity panel does after writing the timeout.
            m_controller->idleMonitor()->settingsChanged(true);
            return;
        }
        case 1: {
            const bool on = !defaults.boolForKey(keys::wakeOnlyForKeystrokes);
            log(std::string("keystrokes only ") + (on ? "on" : "off"));
            defaults.set(keys::wakeOnlyForKeystrokes, on);
            return m_controller->idleMonitor()->settingsChanged(true);
        }
        default: {
            const bool on = !defaults.boolForKey(keys::ignoreExternalKeyboards);
            log(std::string("built-in only ") + (on ? "on" : "off"));
            defaults.set(keys::ignoreExternalKeyboards, on);
            return m_controller->idleMonitor()->settingsChanged(true);
        }
        }
    }

    void toggleExternalKeyboard()
    {
        if (m_mac.hasExternalKeyboard()) {
            log("detach external keyboard");
            m_mac.removeExternalKeyboard();
        } else {
            log("attach external keyboard");
            m_mac.attachExternalKeyboard();
        }
    }

    void goToSleep()
    {
        if (chance(0.5)) {
            log("display sleep");
            m_mac.sleepDisplay();
        } else {
            log("system sleep");
            m_mac.sleepSystem();
        }
        // Now and then the platform repeats itself.
        if (chance(0.2)) {
            log("repeated sleep notifications");
            m_mac.postWorkspaceNotification(note::screensDidSleep);
            m_mac.postWorkspaceNotification(note::willSleep);
        }
    }

    void machineWhileAsleep(int roll)
    {
        if (roll < 55) {
            if (m_mac.isSystemAsleep()) {
                const bool dark = chance(0.3);
                log(dark ? "dark wake" : "system wake");
                return m_mac.wakeSystem(dark);
            }
            log("display wake");
            return m_mac.wakeDisplay();
        }
        if (roll < 65) {
            const double seconds = std::array{0.0, 5.0, 30.0, 60.0}[uniform(0, 3)];
            log("system idle-dim time while asleep " + std::to_string(seconds));
            return m_mac.setIdleDimTime(seconds);
        }
        if (roll < 75)
            return wakeStorm();
        if (roll < 85) {
            log("repeated sleep notifications while asleep");
            m_mac.postWorkspaceNotification(note::willSleep);
            return m_mac.postWorkspaceNotification(note::screensDidSleep);
        }
        userReturns();
    }

    void wakeStorm()
    {
        const int count = uniform(2, 8);
        log("storm of " + std::to_string(count) + " wake notifications");
        for (int i = 0; i < count; ++i) {
            const bool system = chance(0.5);
            log(system ? "  did-wake" : "  screens-did-wake");
            m_mac.postWorkspaceNotification(system ? note::didWake : note::screensDidWake);
            if (chance(0.3))
                advance(uniform(0.0, 0.7));
        }
    }

    // The person comes back: the machine wakes if asleep and they type for a while. By the
    // end the backlight must show the chosen level.
    void userReturns()
    {
        log("user returns");
        m_mac.wakeSystem();
        m_mac.wakeDisplay();
        double typed = 0;
        for (; typed < settleSeconds; typed += 1) {
            m_mac.pressKey(KeyboardKind::BuiltIn);
            advance(1);
        }
        // A hold caught above its target (the climb started while the backlight was still
        // fading out from a brighter level) sinks to the target over a minute or two.
        while (typed < subMinimumSettleSeconds && !holdOnTarget()) {
            m_mac.pressKey(KeyboardKind::BuiltIn);
            advance(1);
            typed += 1;
        }
        m_settled = true;
    }

    bool holdOnTarget() const
    {
        if (m_chosen < 1 || m_chosen > Controller::maxSubMinimumLevel)
            return true;
        const int target = m_chosen + SubMinimumTechnique::pwmTargetOffset;
        return m_technique.hasHoldSource() &&
               std::abs(m_mac.highPeriod() - target) <= holdTolerance;
    }

    std::size_t commandCount() const { return m_mac.brightnessCommands().size(); }

    std::optional<std::string> check()
    {
        const Controller& c = *m_controller;
        const SubMinimumTechnique& t = m_technique;
        const IdleOffMonitor& monitor = *c.idleMonitor();
        const int level = c.currentLevel();
        std::ostringstream problem;

        if (c.isActive() != (level > 0 && !c.isSuspendedForSleep()))
            problem << "isActive " << c.isActive() << " with level " << level << ", suspended "
                    << c.isSuspendedForSleep() << "; ";
        if (level != m_chosen)
            problem << "current level " << level << " is not the chosen " << m_chosen << "; ";
        const auto stored = m_mac.defaults().integerValue(keys::level);
        if (m_hasChosen ? stored != m_chosen : stored.has_value())
            problem << "stored level " << (stored ? std::to_string(*stored) : "none")
                    << " is not the chosen " << m_chosen << "; ";
        if (monitor.isWatching() != c.isActive())
            problem << "monitor watching " << monitor.isWatching() << " but active " << c.isActive()
                    << "; ";
        if (monitor.isDark() != c.isIdleOff())
            problem << "monitor dark " << monitor.isDark() << " but idle-off " << c.isIdleOff()
                    << "; ";
        if (c.isIdleOff() && (!c.isActive() || c.isSuspendedForSleep()))
            problem << "idle-off while not driving the backlight; ";

        // Every timer belongs to someone: one per technique slot, one for a watching monitor,
        // and the observer's delayed resumes (which have no leeway and no repeat).
        const std::size_t owned = (t.hasTransitionTimer() ? 1 : 0) + (t.hasHoldSource() ? 1 : 0) +
                                  (monitor.isWatching() ? 1 : 0);
        std::size_t monitorLike = 0;
        std::size_t others = 0;
        for (const auto& timer : m_mac.scheduler().pendingTimers()) {
            if (timer.leeway == IdleOffMonitor::checkLeeway ||
                (timer.interval && *timer.interval == IdleOffMonitor::darkPollInterval &&
                 timer.leeway == IdleOffMonitor::pollLeeway))
                ++monitorLike;
            ++others;
        }
        if (monitorLike != (monitor.isWatching() ? 1u : 0u))
            problem << monitorLike << " monitor timers while watching " << monitor.isWatching()
                    << "; ";
        const std::size_t resumes = delayedResumes();
        if (others != owned + resumes)
            problem << others << " timers pending, expected " << owned << " owned + " << resumes
                    << " delayed resumes; ";

        if (c.isActive() && !c.isIdleOff() && level >= 1 &&
            level <= Controller::maxSubMinimumLevel && !t.hasTransitionTimer() &&
            !t.hasHoldSource())
            problem << "sub-minimum level " << level << " lit with neither climb nor hold; ";

        // While suspended the backlight is left alone: only the event that ends the
        // suspension may send commands.
        if (m_wasSuspended && c.isSuspendedForSleep() && commandCount() != m_commandsBefore)
            problem << commandCount() - m_commandsBefore
                    << " brightness commands sent while suspended; ";
        if (c.isSuspendedForSleep() && m_mac.fadeTarget() != 0.0f)
            problem << "suspended but the backlight heads for " << m_mac.fadeTarget() << "; ";
        if (c.isIdleOff() && m_mac.fadeTarget() != 0.0f)
            problem << "idle-off but the backlight heads for " << m_mac.fadeTarget() << "; ";

        if (m_settled)
            checkSettled(problem);

        const std::string text = problem.str();
        if (text.empty()) {
            trimRecords();
            return std::nullopt;
        }
        return text;
    }

    void checkSettled(std::ostringstream& problem)
    {
        const Controller& c = *m_controller;
        const SubMinimumTechnique& t = m_technique;
        if (c.isSuspendedForSleep() || c.isIdleOff()) {
            problem << "after the wake settled: suspended " << c.isSuspendedForSleep()
                    << ", idle-off " << c.isIdleOff() << "; ";
            return;
        }
        if (m_chosen == 0) {
            if (m_mac.brightness() > standardTolerance)
                problem << "off, yet brightness " << m_mac.brightness() << "; ";
        } else if (m_chosen > Controller::maxSubMinimumLevel) {
            const float want = Controller::standardBrightness(m_chosen);
            if (std::fabs(m_mac.brightness() - want) > standardTolerance)
                problem << "level " << m_chosen << " settled at brightness " << m_mac.brightness()
                        << ", want " << want << "; ";
        } else {
            const int target = m_chosen + SubMinimumTechnique::pwmTargetOffset;
            if (!holdOnTarget())
                problem << "level " << m_chosen << " settled at high-period " << m_mac.highPeriod()
                        << " (hold " << t.hasHoldSource() << "), want " << target << "; ";
        }
    }

    // Every post is noted right after it is made, before time moves on, so its delayed work
    // is due exactly at the post's time plus the observer's delay.
    void notePosts()
    {
        const QStringList posted = m_mac.postedWorkspaceNotifications();
        for (qsizetype i = m_seenNotifications; i < posted.size(); ++i) {
            if (posted[i] == note::didWake)
                m_resumeDue.push_back(m_mac.now() + PowerStateObserver::systemWakeDelay);
            else if (posted[i] == note::screensDidWake)
                m_resumeDue.push_back(m_mac.now() + PowerStateObserver::displayWakeDelay);
        }
        m_seenNotifications = posted.size();
    }

    std::size_t delayedResumes()
    {
        notePosts();
        const double now = m_mac.now();
        std::erase_if(m_resumeDue, [now](double due) { return due <= now; });
        return m_resumeDue.size();
    }

    void trimRecords()
    {
        // Keep the message record small over long runs.
        m_mac.clearMessages();
    }

    std::string report(const std::string& problem) const
    {
        std::ostringstream out;
        out << "seed " << m_seed << " (replay with VESPERA_LONG_RUN_SEED=" << m_seed << "), after "
            << m_events << " events: " << problem << "\nlast events:\n";
        for (const std::string& line : m_recent)
            out << "  " << line << "\n";
        return out.str();
    }

    std::uint64_t m_seed;
    std::mt19937_64 m_rng;
    sim::SimulatedMac m_mac;
    SimMacParts m_parts{m_mac};
    platform::Platform m_platform = m_parts.platform();
    SubMinimumTechnique& m_technique = m_parts.technique();
    std::unique_ptr<Controller> m_controller;
    std::unique_ptr<PowerStateObserver> m_observer;
    double m_start;
    double m_end;
    int m_chosen = 0;
    bool m_hasChosen = false;
    std::size_t m_commandsBefore = 0;
    bool m_wasSuspended = false;
    bool m_settled = false;
    qsizetype m_seenNotifications = 0;
    std::vector<double> m_resumeDue;
    std::deque<std::string> m_recent;
    std::uint64_t m_events = 0;
    bool m_trace = std::getenv("VESPERA_LONG_RUN_TRACE") != nullptr;
};

// Silences the info lines for a scope. The rules go back even when an assertion leaves the
// test early, so the tests that run after it still hear the log.
class QuietInfoLog {
public:
    QuietInfoLog() { QLoggingCategory::setFilterRules(QStringLiteral("com.vesp.*.info=false")); }
    ~QuietInfoLog() { QLoggingCategory::setFilterRules(QString()); }
    QuietInfoLog(const QuietInfoLog&) = delete;
    QuietInfoLog& operator=(const QuietInfoLog&) = delete;
};

TEST(LongRunTest, RandomInterleavingsKeepTheInvariants)
{
    // Every brightness command is logged; over hours that is only noise here.
    const QuietInfoLog quiet;
    const double hours = hoursToRun();
    for (const std::uint64_t seed : seedsToRun()) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        LongRun run(seed, hours);
        const auto failure = run.run();
        ASSERT_FALSE(failure) << *failure;
        std::cout << "[ seed " << seed << " ] " << run.events() << " events over " << hours
                  << " simulated hours\n";
    }
}

} // namespace
} // namespace vespera
