// Seeded random interleavings of everything a careless person and a hostile machine do to the
// program, over many simulated hours. After every event the state of the controller and the
// idle-off monitor is checked, and so is what a person sees and what the system is left with:
// the driver's light is dark soon after the display or the system sleeps, the level is turned
// off or the keys go off for inactivity; the system's idle dimming is given back whenever the
// program does not hold the light; and after the person comes back the light reaches the
// chosen level from below within a bound.
//
// The machine misbehaves as the simulated Mac can: its driver goes and comes back, reads fail
// or answer odd values, the connection is refused, messages are missing, input counters are
// malformed; its fades follow any of the three fade models; the brightness keys change the
// light behind the program's back; timeouts take odd values; the program is relaunched
// (restoring its level), quit, or destroyed with its timers pending.
//
// By default a few simulated hours per seed run (the CI version). For a long run:
//   VESPERA_LONG_RUN_HOURS=200 build/tests/app/app_tests --gtest_filter='LongRun*'
// and to replay one seed (as printed on failure, and at the start of each seed):
//   VESPERA_LONG_RUN_SEED=1234 build/tests/app/app_tests --gtest_filter='LongRun*'
// VESPERA_LONG_RUN_SEED=random picks a fresh seed; VESPERA_LONG_RUN_TRACE=1 prints every event
// with the backlight's state.

#include "app/PowerStateObserver.h"
#include "engine/IdleOffMonitor.h"
#include "engine/KeyboardBrightnessController.h"
#include "engine/mac/MacMachineParts.h"
#include "engine/mac/SubMinimumTechnique.h"
#include "platform/DefaultsKeys.h"
#include "platform/sim/SimulatedMac.h"

#include <QLoggingCategory>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <gtest/gtest.h>
#include <iostream>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace vespera {
namespace {

using Controller = KeyboardBrightnessController;
using Technique = SubMinimumTechnique;
using sim::FadeModel;
using sim::Faults;
using sim::KeyboardKind;
namespace note = platform::notifications;

constexpr double kDefaultHours = 3;
// Seeds 10 and 30 meet a drifting fixed-duration hold and a catch from above early.
const std::vector<std::uint64_t> kDefaultSeeds{1, 2, 3, 10, 30, 20240607};
constexpr std::size_t kRecentEventsKept = 80;

const QString kFadingSet = QStringLiteral("setBrightness:fadeSpeed:commit:forKeyboard:");
const QString kPlainSet = QStringLiteral("setBrightness:forKeyboard:");
// Messages a client may lack without losing the brightness itself.
const std::array kOptionalMessages{QStringLiteral("brightnessForKeyboard:"),
                                   QStringLiteral("enableAutoBrightness:forKeyboard:"),
                                   QStringLiteral("suspendIdleDimming:forKeyboard:"),
                                   QStringLiteral("idleDimTimeForKeyboard:"),
                                   QStringLiteral("registerNotificationForKeys:keyboardID:block:"),
                                   kPlainSet};

// What a person sees, in driver units (one PWM period is 960).
constexpr double kFullLight = 960;
constexpr double kHoldTolerance = 3;       // around a sub-minimum target
constexpr double kHoldOvershoot = 4;       // above it, at least, while the level is caught
constexpr double kLitLight = 0.5;          // the driver reads at least 1
constexpr double kRisingGrace = 0.1;       // a few climb polls
constexpr double kSteadyTolerance = 2;     // around a steady brightness
constexpr double kStandardTolerance = 5;   // around a standard level (0.5% of full)
constexpr double kKeystrokeInterval = 1.0; // how fast a returning person types
constexpr double kReturnSampleStep = 0.02; // how closely the light is watched meanwhile
constexpr double kSteadyTail = 4.0;        // longer than a hold's downward half
// A glitch of the driver throws the hold off for a while; the return checks wait this long.
constexpr double kGlitchRecovery = 60;
// Inactivity timeouts shorter than this turn the keys off between a returning person's keys.
constexpr double kTypingTimeout = 2.5;

double hoursToRun()
{
    if (const char* text = std::getenv("VESPERA_LONG_RUN_HOURS")) {
        const double hours = std::atof(text);
        if (hours > 0)
            return hours;
    }
    return kDefaultHours;
}

std::vector<std::uint64_t> seedsToRun()
{
    const char* text = std::getenv("VESPERA_LONG_RUN_SEED");
    if (!text || !*text)
        return kDefaultSeeds;
    if (std::string(text) == "random")
        return {std::random_device{}()};
    return {std::strtoull(text, nullptr, 10)};
}

const char* modelName(FadeModel model)
{
    switch (model) {
    case FadeModel::Logarithmic:
        return "logarithmic";
    case FadeModel::FixedDuration:
        return "fixed duration";
    case FadeModel::JitteryLogarithmic:
        return "jittery";
    }
    return "?";
}

// How long a fade of the simulated service takes from `from` to `to` (both lit) at `speed`.
double fadeSeconds(FadeModel model, const sim::FadeParameters& p, double from, double to,
                   qint64 speed)
{
    if (model == FadeModel::FixedDuration)
        return static_cast<double>(speed) * p.secondsPerSpeedUnit;
    const double up = p.rate * std::pow(350.0 / static_cast<double>(speed), p.exponent);
    const double distance = std::log(to / from);
    return distance > 0 ? distance / up : -distance * p.downRatio / up;
}

// The driver's light must be dark this soon after it should be: the slowest fade to dark the
// program uses (inactivity at a standard level), from full brightness, plus a monitor poll.
double darkBound(FadeModel model, const sim::FadeParameters& p)
{
    return fadeSeconds(model, p, 1.0, p.floor, Technique::kIdleFadeOutSpeed) + 1.0;
}

// The slowest way back to a sub-minimum level after the person returns: the resume delay, a
// fade to dark from full brightness, the delayed start and the slow climb from dark.
double returnBound(FadeModel model, const sim::FadeParameters& p)
{
    return PowerStateObserver::kSystemWakeDelay +
           fadeSeconds(model, p, 1.0, p.floor, Technique::kLevelChangeFadeSpeed) +
           Technique::kDelayedStartAfter +
           fadeSeconds(model, p, p.floor, Technique::kMacOSMin, Technique::kTransitionFadeSpeed) +
           2.0;
}

// Without readings: the resume delay, the delayed start, and a slow climb that starts from
// full brightness and falls to the system minimum.
double blindBound(FadeModel model, const sim::FadeParameters& p)
{
    return PowerStateObserver::kSystemWakeDelay + Technique::kDelayedStartAfter +
           fadeSeconds(model, p, 1.0, Technique::kMacOSMin, Technique::kTransitionFadeSpeed) + 2.0;
}

// What the program can see and do on this launch, fixed when it starts.
struct LaunchFaults {
    bool brightnessUnavailable = false; // no framework, class or keyboard
    bool withoutFades = false;          // the client lacks the fading set
    bool blindReadings = false;         // no usable high-period for the whole launch
    bool cannotLight = false;           // levels are accepted, but no brightness reaches the keys
    std::string description;
};

class LongRun {
public:
    LongRun(std::uint64_t seed, double hours)
        : m_seed(seed)
        , m_rng(seed)
        , m_start(m_mac.now())
        , m_end(m_start + hours * 3600)
    {
        m_mac.setJitterSeed(seed);
        setModel(std::array{FadeModel::Logarithmic, FadeModel::FixedDuration,
                            FadeModel::JitteryLogarithmic}[static_cast<std::size_t>(seed % 3)]);
        launch(false);
    }

    // Runs until the simulated time is up or an invariant breaks; returns the failure.
    std::optional<std::string> run()
    {
        while (m_mac.now() < m_end && !m_failure) {
            step();
            if (!m_failure)
                check();
        }
        if (m_failure)
            return report(*m_failure);
        return std::nullopt;
    }

    std::uint64_t events() const { return m_events; }
    double simulatedHours() const { return (m_mac.now() - m_start) / 3600; }

private:
    // --- the program's lifetime ---

    void launch(bool restore)
    {
        auto& f = m_mac.faults();
        f = Faults{};
        m_launch = LaunchFaults{};
        const int roll = uniform(0, 99);
        // A program that can set nothing is only started after a quit (the light is dark
        // and no level is kept): its level stays off.
        if (!restore && roll < 4) {
            switch (uniform(0, 4)) {
            case 0:
                f.frameworkMissing = true;
                break;
            case 1:
                f.classMissing = true;
                break;
            case 2:
                f.identifiers = Faults::Identifiers::Empty;
                break;
            case 3:
                f.identifiers = Faults::Identifiers::FirstNotNumber;
                break;
            default:
                f.missingMessages.insert(kFadingSet);
                f.missingMessages.insert(kPlainSet);
                m_launch.cannotLight = true;
                break;
            }
            m_launch.brightnessUnavailable = true;
            m_launch.description = "brightness unavailable";
        } else if (roll < 14) {
            f.missingMessages.insert(kFadingSet);
            m_launch.withoutFades = true;
            m_launch.description = "without the fading set";
        } else if (roll < 24) {
            m_launch.blindReadings = true;
            switch (uniform(0, 5)) {
            case 0:
                f.noDriverEntry = true;
                m_launch.description = "no driver entry";
                break;
            case 1:
                f.highPeriod = Faults::HighPeriod::Absent;
                m_launch.description = "no high-period";
                break;
            case 2:
                f.highPeriod = Faults::HighPeriod::NotInteger;
                m_launch.description = "high-period a string";
                break;
            case 3:
                f.highPeriod = Faults::HighPeriod::Fractional;
                m_launch.description = "high-period fractional";
                break;
            case 4:
                f.propertiesReadFails = true;
                m_launch.description = "driver reads fail";
                break;
            default:
                f.highPeriod = Faults::HighPeriod::Smallest;
                m_launch.description = "high-period the smallest integer";
                break;
            }
        }
        // Harmless oddities, any of them on any launch.
        if (chance(0.1))
            f.connectionRefused = true;
        if (chance(0.1))
            f.driverOnlyByClass = true;
        // The system keeps an idle-dimming suspension across launches: a client without the
        // message could never give it back, so such a client only starts while none is held.
        const QString suspendMessage = QStringLiteral("suspendIdleDimming:forKeyboard:");
        for (const QString& message : kOptionalMessages)
            if (message != kPlainSet && chance(0.05) &&
                !(message == suspendMessage && m_mac.isIdleDimmingSuspended()))
                f.missingMessages.insert(message);
        if (chance(0.05))
            f.identifiers = f.identifiers == Faults::Identifiers::Normal
                                ? Faults::Identifiers::Several
                                : f.identifiers;
        f.hidIdleTimeNotNumber = chance(0.1);
        f.lastReportTimeNotNumber = chance(0.1);
        f.keyboardWithoutBuiltIn = chance(0.05);
        f.keyboardWithoutDebugState = chance(0.05);

        // Everything the program builds on the machine, made anew for each process.
        m_parts = std::make_unique<MacMachineParts>(m_mac.macApis(), m_mac.scheduler(),
                                                    m_mac.scheduler(), m_mac.userDefaults());
        m_platform = std::make_unique<platform::Platform>(m_parts->platform());
        m_controller = std::make_unique<Controller>(*m_platform, m_parts->technique());
        m_available = m_controller->activeBackendName() != QLatin1String("None");
        const QPointer<Controller> c(m_controller.get());
        // Going dark or coming back (inactivity, sleep) ends what the brightness keys did.
        // Going off for inactivity starts the clock of the fade to dark anew.
        QObject::connect(m_controller.get(), &Controller::isIdleOffChanged, [this] {
            m_keysChangedLight = false;
            m_darkSince.reset();
        });
        QObject::connect(m_controller.get(), &Controller::isSuspendedForSleepChanged, [this, c] {
            m_keysChangedLight = false;
            if (c && !c->isSuspendedForSleep())
                m_resumedInStep = true;
        });
        m_keysChangedLight = false;
        if (restore) {
            // What the application state does after a relaunch for an automatic update.
            const auto stored =
                static_cast<int>(m_mac.defaults().integerValue(keys::kLevel).value_or(0));
            m_controller->restoreAfterRelaunch(stored);
        }
        m_observer = std::make_unique<PowerStateObserver>(*m_controller, *m_platform);
        m_observer->startObserving();
        log(std::string(restore ? "relaunched, restoring" : "launched") +
            (m_launch.description.empty() ? "" : " (" + m_launch.description + ")"));
    }

    // The process ends with whatever timers it has pending.
    void endProcess()
    {
        m_observer.reset();
        m_controller.reset();
        m_platform.reset();
        m_parts.reset();
        m_mac.advance(0); // anything the gone program left queued runs now, and must do nothing
        if (!m_mac.scheduler().pendingTimers().empty())
            fail(std::to_string(m_mac.scheduler().pendingTimers().size()) +
                 " timers outlived the program");
    }

    void relaunchForUpdate()
    {
        log("relaunch for an update (timers pending)");
        endProcess();
        launch(true);
    }

    void quitAndStartAgain()
    {
        log("quit");
        // The panel's Quit: stop observing, turn the light off, terminate.
        m_observer->stopObserving();
        if (m_available) {
            m_controller->setLevel(0);
            m_chosen = 0;
            m_hasChosen = true;
        }
        endProcess();
        launch(false);
    }

    // --- randomness ---

    int uniform(int low, int high) { return std::uniform_int_distribution(low, high)(m_rng); }
    double uniform(double low, double high)
    {
        return std::uniform_real_distribution(low, high)(m_rng);
    }
    bool chance(double p) { return std::bernoulli_distribution(p)(m_rng); }

    // --- what a person sees ---

    bool awake() const { return !m_mac.isDisplayAsleep() && !m_mac.isSystemAsleep(); }
    double light() const { return kFullLight * static_cast<double>(m_mac.brightness()); }
    // A fade started under the previous model still runs at its pace for a while.
    double darkLimit()
    {
        const double now = darkBound(m_mac.fadeModel(), m_mac.fadeParameters());
        if (m_mac.now() - m_modelChangedAt > kGlitchRecovery)
            return now;
        return std::max(now, darkBound(m_previousModel, m_mac.fadeParameters()));
    }

    void setModel(FadeModel model) { m_mac.setFadeModel(model); }

    void log(const std::string& event)
    {
        std::ostringstream line;
        line.precision(3);
        line << std::fixed << (m_mac.now() - m_start) << " s: " << event;
        if (m_trace) {
            std::cerr << line.str() << "  [level "
                      << (m_controller ? m_controller->currentLevel() : -1) << " hp "
                      << m_mac.highPeriod() << " b " << m_mac.brightness() << " -> "
                      << m_mac.fadeTarget() << "]\n";
        }
        m_recent.push_back(line.str());
        if (m_recent.size() > kRecentEventsKept)
            m_recent.pop_front();
        ++m_events;
    }

    void fail(const std::string& problem)
    {
        if (!m_failure)
            m_failure = problem;
    }

    // Time passes in slices, so the light is looked at while it passes.
    void advance(double seconds)
    {
        log("advance " + std::to_string(seconds));
        constexpr double slice = 1.0;
        double left = seconds;
        while (left > 0 && !m_failure) {
            const double now = std::min(slice, left);
            m_mac.advance(now);
            left -= now;
            checkWhatIsSeen();
        }
    }

    // --- the events ---

    void step()
    {
        m_commandsBefore = commandCount();
        m_wasSuspended = m_controller->isSuspendedForSleep();
        m_resumedInStep = false;

        const int roll = uniform(0, 999);
        if (roll < 400)
            return advanceSomeTime();
        if (!awake())
            return machineWhileAsleep(roll);
        if (roll < 500)
            return chooseLevel();
        if (roll < 600)
            return input();
        if (roll < 660)
            return changeSettings();
        if (roll < 680)
            return toggleExternalKeyboard();
        if (roll < 710)
            return systemIdleDimTime();
        if (roll < 770)
            return goToSleep();
        if (roll < 800)
            return wakeStorm();
        if (roll < 830)
            return brightnessKeys();
        if (roll < 860)
            return driverGlitch();
        if (roll < 870)
            return switchFadeModel();
        if (roll < 885)
            return relaunchForUpdate();
        if (roll < 890)
            return quitAndStartAgain();
        if (roll < 930) {
            // Away for a moment, often just past a short timeout.
            log("away for a moment");
            advance(uniform(0.5, 8.0));
            return userReturns();
        }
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

    int pickLevel()
    {
        const int kind = uniform(0, 19);
        if (kind < 2)
            return 0;
        if (kind < 11)
            return uniform(1, Controller::kMaxSubMinimumLevel);
        if (kind < 19)
            return uniform(Controller::kFirstStandardLevel, Controller::kMaxLevel);
        return uniform(-3, 30); // out of range: clamped
    }

    void setLevel(int level)
    {
        log("setLevel " + std::to_string(level));
        m_controller->setLevel(level);
        m_darkSince.reset();
        m_leftDarkSince.reset();
        if (m_available) {
            m_chosen = std::clamp(level, Controller::kMinLevel, Controller::kMaxLevel);
            m_hasChosen = true;
            m_keysChangedLight = false;
        }
    }

    void chooseLevel()
    {
        if (!chance(0.3))
            return setLevel(pickLevel());
        // A careless person: bright, then off or dim, then something else, all at once.
        log("a burst of levels");
        const int count = uniform(2, 4);
        for (int i = 0; i < count && !m_failure; ++i) {
            const int kind = uniform(0, 3);
            setLevel(kind == 0 ? uniform(22, Controller::kMaxLevel) : kind == 1 ? 0 : pickLevel());
            if (i + 1 < count)
                advance(uniform(0.0, 0.6));
        }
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
            const int pick = uniform(0, 13);
            if (pick == 0) {
                log("timeout: follow the system");
                defaults.remove(keys::kIdleOffTimeout);
            } else if (pick == 1) {
                log("timeout: a string");
                defaults.set(keys::kIdleOffTimeout, QStringLiteral("30"));
            } else {
                const double seconds = std::array{
                    0.0,
                    2.0,
                    5.0,
                    30.0,
                    90.0,
                    600.0,
                    -5.0,
                    1e-9,
                    0.3,
                    1e300,
                    std::numeric_limits<double>::infinity(),
                    std::numeric_limits<double>::quiet_NaN()}[static_cast<std::size_t>(pick - 2)];
                std::ostringstream text;
                text << "timeout " << seconds;
                log(text.str());
                defaults.set(keys::kIdleOffTimeout, seconds);
            }
            // What the inactivity panel does after writing the timeout.
            m_controller->idleMonitor()->settingsChanged(true);
            return;
        }
        case 1: {
            const bool on = !defaults.boolForKey(keys::kWakeOnlyForKeystrokes);
            log(std::string("keystrokes only ") + (on ? "on" : "off"));
            defaults.set(keys::kWakeOnlyForKeystrokes, on);
            return m_controller->idleMonitor()->settingsChanged(true);
        }
        default: {
            const bool on = !defaults.boolForKey(keys::kIgnoreExternalKeyboards);
            log(std::string("built-in only ") + (on ? "on" : "off"));
            defaults.set(keys::kIgnoreExternalKeyboards, on);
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

    void systemIdleDimTime()
    {
        const int pick = uniform(0, 9);
        if (pick < 7) {
            const double seconds =
                std::array{0.0, 5.0, 10.0, 30.0, 60.0, 120.0, -3.0}[static_cast<std::size_t>(pick)];
            log("system idle-dim time " + std::to_string(seconds));
            return m_mac.setIdleDimTime(seconds);
        }
        // Odd notifications: another name, no name, a value that is not a number.
        log("odd idle-dim notification");
        if (pick == 7)
            return m_mac.sendServiceNotification(QStringLiteral("SomethingElse"), 4.0);
        if (pick == 8)
            return m_mac.sendServiceNotification(QVariant(), 4.0);
        m_mac.sendServiceNotification(QStringLiteral("KeyboardBacklightIdleDimTime"),
                                      QStringLiteral("soon"));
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
            m_mac.postWorkspaceNotification(note::kScreensDidSleep);
            m_mac.postWorkspaceNotification(note::kWillSleep);
        }
    }

    void machineWhileAsleep(int roll)
    {
        if (roll < 550) {
            if (m_mac.isSystemAsleep()) {
                const bool dark = chance(0.3);
                log(dark ? "dark wake" : "system wake");
                m_mac.wakeSystem(dark);
            } else {
                log("display wake");
                m_mac.wakeDisplay();
            }
            // A wake that the machine takes back at once: lid flaps, a wake then sleep.
            if (chance(0.3)) {
                advance(uniform(0.0, 1.2));
                goToSleep();
            }
            return;
        }
        if (roll < 650) {
            const double seconds = std::array{0.0, 5.0, 30.0, 60.0}[uniform(0, 3)];
            log("system idle-dim time while asleep " + std::to_string(seconds));
            return m_mac.setIdleDimTime(seconds);
        }
        if (roll < 750)
            return wakeStorm();
        if (roll < 800) {
            log("repeated sleep notifications while asleep");
            m_mac.postWorkspaceNotification(note::kWillSleep);
            return m_mac.postWorkspaceNotification(note::kScreensDidSleep);
        }
        if (roll < 850)
            return relaunchForUpdate(); // updates are installed while the screen sleeps
        if (roll < 900)
            return driverGlitch();
        userReturns();
    }

    void wakeStorm()
    {
        const int count = uniform(2, 8);
        log("storm of " + std::to_string(count) + " wake notifications");
        for (int i = 0; i < count && !m_failure; ++i) {
            const bool system = chance(0.5);
            log(system ? "  did-wake" : "  screens-did-wake");
            m_mac.postWorkspaceNotification(system ? note::kDidWake : note::kScreensDidWake);
            if (chance(0.3))
                advance(uniform(0.0, 0.7));
        }
    }

    // The brightness keys: the system jumps to a new brightness behind the program's back.
    void brightnessKeys()
    {
        // Keys at level off, while the program has let go for sleep or where it can light
        // nothing, are the system's own business: its idle dimming darkens them, which the
        // simulated Mac does not model.
        if (m_chosen == 0 || m_controller->isSuspendedForSleep() || m_launch.cannotLight)
            return advanceSomeTime();
        const float brightness = chance(0.5) ? static_cast<float>(uniform(1, 16)) / 16.0f
                                             : static_cast<float>(uniform(0.0, 0.05));
        log("brightness keys to " + std::to_string(brightness));
        m_mac.pressKey(KeyboardKind::BuiltIn);
        m_mac.setSystemBrightness(brightness);
        m_keysChangedLight = true;
    }

    // The driver misbehaves for a moment, then recovers.
    void driverGlitch()
    {
        if (m_launch.blindReadings)
            return advanceSomeTime();
        auto& f = m_mac.faults();
        const int kind = uniform(0, 5);
        const char* what[] = {"driver gone",          "reads fail",
                              "no high-period",       "high-period a string",
                              "smallest high-period", "largest high-period"};
        log(std::string("glitch: ") + what[kind]);
        switch (kind) {
        case 0:
            f.noDriverEntry = true;
            break;
        case 1:
            f.propertiesReadFails = true;
            break;
        case 2:
            f.highPeriod = Faults::HighPeriod::Absent;
            break;
        case 3:
            f.highPeriod = Faults::HighPeriod::NotInteger;
            break;
        case 4:
            f.highPeriod = Faults::HighPeriod::Smallest;
            break;
        default:
            f.highPeriod = Faults::HighPeriod::Largest;
            break;
        }
        advance(uniform(0.01, 4.0));
        f.noDriverEntry = false;
        f.propertiesReadFails = false;
        f.highPeriod = Faults::HighPeriod::Normal;
        log("driver back");
        m_lastGlitch = m_mac.now();
    }

    void switchFadeModel()
    {
        const auto model = std::array{FadeModel::Logarithmic, FadeModel::FixedDuration,
                                      FadeModel::JitteryLogarithmic}[uniform(0, 2)];
        log(std::string("fade model ") + modelName(model));
        m_previousModel = m_mac.fadeModel();
        setModel(model);
        m_modelChangedAt = m_mac.now();
    }

    // --- the person comes back ---

    enum class Expect { Dark, Standard, Hold, SystemMinimum, Nothing };

    Expect expectation() const
    {
        if (m_chosen == 0)
            return Expect::Dark;
        if (m_keysChangedLight || !m_available || m_launch.cannotLight)
            return Expect::Nothing;
        if (m_mac.now() - m_lastGlitch < kGlitchRecovery ||
            m_mac.now() - m_modelChangedAt < kGlitchRecovery)
            return Expect::Nothing;
        const double timeout = m_controller->idleMonitor()->effectiveTimeout();
        if (timeout > 0 && timeout < kTypingTimeout)
            return Expect::Nothing; // the keys go off between two keystrokes
        if (m_chosen > Controller::kMaxSubMinimumLevel)
            return Expect::Standard;
        if (m_launch.withoutFades || m_launch.blindReadings)
            return Expect::SystemMinimum;
        return Expect::Hold;
    }

    // The machine wakes if asleep and the person types for a while. The light must reach the
    // chosen level from below within the bound and then stay.
    void userReturns()
    {
        log("user returns");
        m_mac.wakeSystem();
        m_mac.wakeDisplay();
        const Expect expect = expectation();
        // Without readings the climb toward the system minimum may start above it, from a
        // light still fading out, and then falls to it at the slow climb's pace.
        const double bound = expect == Expect::SystemMinimum
                                 ? std::max(returnBound(m_mac.fadeModel(), m_mac.fadeParameters()),
                                            blindBound(m_mac.fadeModel(), m_mac.fadeParameters()))
                                 : returnBound(m_mac.fadeModel(), m_mac.fadeParameters());
        const double window = bound + kSteadyTail;
        const double target =
            m_chosen > Controller::kMaxSubMinimumLevel
                ? kFullLight * static_cast<double>(Controller::standardBrightness(m_chosen))
            : m_chosen > 0 ? static_cast<double>(m_chosen + Technique::kPwmTargetOffset)
                           : 0.0;
        const double systemMinimum = kFullLight * static_cast<double>(Technique::kMacOSMin);
        // A hold breathes around its target, and re-applying a level climbs from where the
        // hold is for one poll before it is caught.
        const double above = expect == Expect::Standard ? kStandardTolerance
                                                        : std::max(kHoldOvershoot, 0.5 * target);

        // The target's band: the hold breathes in it; dark lies below it.
        const double top = target + above;
        // Dark, for the technique, is a reading up to 1, which a light of 2 gives with a
        // unit of reading noise: below the band.
        const double bottom =
            expect == Expect::Standard
                ? target - kStandardTolerance
                : std::max(target - kHoldTolerance, static_cast<double>(Technique::kPwmOff) + 2);
        const auto inBand = [&](double value) { return value >= bottom && value <= top; };
        bool reached = false;
        // How the light last came to the target: a catch from above shows as a fall into the
        // band that stays above the target (the light passing on its way to dark goes under).
        bool cameFromAbove = false;
        double risingSince = -1; // none
        // Held above the target's breathing to the end: caught on the way down.
        double tailLowest = kFullLight;
        double previous = light();
        double nextKey = 0;
        std::ostringstream problem;
        for (double t = 0; t < window && !m_failure; t += kReturnSampleStep) {
            if (t >= nextKey) {
                m_mac.pressKey(KeyboardKind::BuiltIn);
                nextKey += kKeystrokeInterval;
                ++m_events;
            }
            m_mac.advance(kReturnSampleStep);
            checkWhatIsSeen();
            const double now = light();
            const bool inTail = t >= window - kSteadyTail;
            if (inTail)
                tailLowest = std::min(tailLowest, now);
            switch (expect) {
            case Expect::Hold:
            case Expect::Standard:
                // From below: the light never climbs past the target, longer than the poll
                // the program needs to see a jump made behind its back.
                if (now > top && now > previous + 1e-6) {
                    if (risingSince < 0)
                        risingSince = t;
                    if (t - risingSince > kRisingGrace && problem.tellp() == 0)
                        problem << "rose to " << now << " past the target " << target << " at " << t
                                << " s after the return; ";
                } else {
                    risingSince = -1;
                }
                if (now <= top && now >= std::max(target - kHoldTolerance, kLitLight))
                    reached = true;
                // Into the band from above; a clear dip under the target means the light
                // then rose to it after all.
                if (inBand(now) && previous > top)
                    cameFromAbove = true;
                else if (now < target - 1)
                    cameFromAbove = false;
                if (expect == Expect::Standard && inTail && std::fabs(now - target) > above &&
                    problem.tellp() == 0)
                    problem << "level " << m_chosen << " shows " << now << ", want " << target
                            << ", " << t << " s after the return; ";
                break;
            case Expect::SystemMinimum:
                if (inTail && std::fabs(now - systemMinimum) > kSteadyTolerance &&
                    problem.tellp() == 0)
                    problem << "level " << m_chosen << " shows " << now
                            << " where it can only be the steady system minimum " << systemMinimum
                            << ", " << t << " s after the return; ";
                break;
            case Expect::Dark:
            case Expect::Nothing:
                break;
            }
            previous = now;
        }
        if (expect == Expect::Hold && cameFromAbove &&
            tailLowest > target + Technique::kHoldBreathing && problem.tellp() == 0)
            problem << "level " << m_chosen << " came to its target " << target
                    << " from above after the return; ";
        if (expect == Expect::Hold && !reached && problem.tellp() == 0)
            problem << "level " << m_chosen << " never came within " << kHoldTolerance
                    << " of its target " << target << " in " << bound << " s after the return (now "
                    << light() << "); ";
        if (problem.tellp() != 0)
            fail(problem.str());
        m_returned = true;
    }

    // --- the checks ---

    std::size_t commandCount() const { return m_mac.brightnessCommands().size(); }

    // What a person sees and what the system is left with, checked as time passes.
    void checkWhatIsSeen()
    {
        if (m_failure || !m_controller)
            return;
        const Controller& c = *m_controller;
        // Brightness keys pressed while the keys are off for inactivity light them by the
        // person's own hand, when the program cannot count the key press as input.
        const bool shouldBeDark =
            !awake() || m_chosen == 0 || (c.isIdleOff() && !m_keysChangedLight);
        if (!shouldBeDark) {
            m_darkSince.reset();
        } else {
            if (!m_darkSince)
                m_darkSince = m_mac.now();
            const double late = m_mac.now() - *m_darkSince;
            if (late > darkLimit() && m_mac.highPeriod() > 0) {
                std::ostringstream problem;
                problem << "the driver shows " << m_mac.highPeriod() << " " << late
                        << " s after it should be dark (display asleep " << m_mac.isDisplayAsleep()
                        << ", system asleep " << m_mac.isSystemAsleep() << ", level " << m_chosen
                        << ", idle-off " << c.isIdleOff() << "); ";
                fail(problem.str());
            }
        }
        // A chosen level is never left dark while it should show: the light may pass through
        // dark on its way to a level, but not for longer than the way takes.
        const bool shouldBeLit = awake() && m_chosen > 0 && m_available && !m_launch.cannotLight &&
                                 !m_keysChangedLight && !c.isIdleOff() && !c.isSuspendedForSleep();
        if (!shouldBeLit || m_mac.highPeriod() > 0) {
            m_leftDarkSince.reset();
        } else {
            if (!m_leftDarkSince)
                m_leftDarkSince = m_mac.now();
            const double dark = m_mac.now() - *m_leftDarkSince;
            if (dark > returnBound(m_mac.fadeModel(), m_mac.fadeParameters())) {
                std::ostringstream problem;
                problem << "level " << m_chosen << " left dark for " << dark << " s; ";
                fail(problem.str());
            }
        }
        const bool holding = awake() && m_chosen > 0 && !c.isSuspendedForSleep();
        if (!holding && m_mac.isIdleDimmingSuspended()) {
            std::ostringstream problem;
            problem << "the system's idle dimming is still suspended with display asleep "
                    << m_mac.isDisplayAsleep() << ", system asleep " << m_mac.isSystemAsleep()
                    << ", level " << m_chosen << ", suspended " << c.isSuspendedForSleep() << "; ";
            fail(problem.str());
        }
    }

    void check()
    {
        const Controller& c = *m_controller;
        const Technique& t = m_parts->technique();
        const IdleOffMonitor& monitor = *c.idleMonitor();
        const int level = c.currentLevel();
        std::ostringstream problem;

        checkWhatIsSeen();

        if (c.isActive() != (level > 0 && !c.isSuspendedForSleep()))
            problem << "isActive " << c.isActive() << " with level " << level << ", suspended "
                    << c.isSuspendedForSleep() << "; ";
        if (level != m_chosen)
            problem << "current level " << level << " is not the chosen " << m_chosen << "; ";
        const auto stored = m_mac.defaults().integerValue(keys::kLevel);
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
        // and the observer's delayed resumes.
        const std::size_t owned = (t.hasTransitionTimer() ? 1 : 0) + (t.hasHoldSource() ? 1 : 0) +
                                  (monitor.isWatching() ? 1 : 0);
        std::size_t monitorLike = 0;
        std::size_t all = 0;
        for (const auto& timer : m_mac.scheduler().pendingTimers()) {
            if (timer.leeway == IdleOffMonitor::kCheckLeeway ||
                (timer.interval && *timer.interval == IdleOffMonitor::kDarkPollInterval &&
                 timer.leeway == IdleOffMonitor::kPollLeeway))
                ++monitorLike;
            ++all;
        }
        if (monitorLike != (monitor.isWatching() ? 1u : 0u))
            problem << monitorLike << " monitor timers while watching " << monitor.isWatching()
                    << "; ";
        const auto resumes = static_cast<std::size_t>(m_observer->pendingResumes());
        if (all != owned + resumes)
            problem << all << " timers pending, expected " << owned << " owned + " << resumes
                    << " delayed resumes; ";

        if (c.isActive() && !c.isIdleOff() && level >= 1 &&
            level <= Controller::kMaxSubMinimumLevel && c.levelLimitation(level).isEmpty() &&
            !t.hasTransitionTimer() && !t.hasHoldSource())
            problem << "sub-minimum level " << level << " lit with neither climb nor hold; ";

        // While suspended the backlight is left alone: only the event that ends the
        // suspension may send commands.
        if (m_wasSuspended && !m_resumedInStep && c.isSuspendedForSleep() &&
            commandCount() != m_commandsBefore)
            problem << commandCount() - m_commandsBefore
                    << " brightness commands sent while suspended; ";

        if (m_returned) {
            m_returned = false;
            const double timeout = monitor.effectiveTimeout();
            const bool typingKeepsItLit = !(timeout > 0 && timeout < kTypingTimeout);
            if (c.isSuspendedForSleep() || (c.isIdleOff() && typingKeepsItLit))
                problem << "after the return: suspended " << c.isSuspendedForSleep()
                        << ", idle-off " << c.isIdleOff() << " (timeout "
                        << monitor.effectiveTimeout() << ", keystrokes only "
                        << m_mac.defaults().boolForKey(keys::kWakeOnlyForKeystrokes)
                        << ", built-in only "
                        << m_mac.defaults().boolForKey(keys::kIgnoreExternalKeyboards) << "); ";
        }

        const std::string text = problem.str();
        if (!text.empty())
            return fail(text);
        m_mac.clearMessages(); // keeps the message record small over long runs
    }

    std::string report(const std::string& problem) const
    {
        std::ostringstream out;
        out << "seed " << m_seed << " (replay with VESPERA_LONG_RUN_SEED=" << m_seed << "), after "
            << m_events << " events, " << (m_mac.now() - m_start) / 3600
            << " simulated hours, fade model " << modelName(m_mac.fadeModel()) << ", launch "
            << (m_launch.description.empty() ? "plain" : m_launch.description) << ": " << problem
            << "\nlast events:\n";
        for (const std::string& line : m_recent)
            out << "  " << line << "\n";
        return out.str();
    }

    std::uint64_t m_seed;
    std::mt19937_64 m_rng;
    sim::SimulatedMac m_mac;
    std::unique_ptr<MacMachineParts> m_parts;
    std::unique_ptr<platform::Platform> m_platform;
    std::unique_ptr<Controller> m_controller;
    std::unique_ptr<PowerStateObserver> m_observer;
    LaunchFaults m_launch;
    bool m_available = true;
    double m_start;
    double m_end;
    int m_chosen = 0;
    bool m_hasChosen = false;
    bool m_keysChangedLight = false;
    double m_lastGlitch = -1e9;
    double m_modelChangedAt = -1e9;
    FadeModel m_previousModel = FadeModel::Logarithmic;
    std::optional<double> m_darkSince;
    std::optional<double> m_leftDarkSince;
    std::size_t m_commandsBefore = 0;
    bool m_wasSuspended = false;
    bool m_resumedInStep = false;
    bool m_returned = false;
    std::deque<std::string> m_recent;
    std::uint64_t m_events = 0;
    std::optional<std::string> m_failure;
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
        // Said first, so a sanitizer that stops the process still names the seed.
        std::cerr << "[ seed " << seed << " ] starting (replay with VESPERA_LONG_RUN_SEED=" << seed
                  << ")\n";
        LongRun run(seed, hours);
        const auto failure = run.run();
        ASSERT_FALSE(failure) << *failure;
        std::cout << "[ seed " << seed << " ] " << run.events() << " events over "
                  << run.simulatedHours() << " simulated hours\n";
    }
}

} // namespace
} // namespace vespera
