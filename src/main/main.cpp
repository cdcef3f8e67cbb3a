#include "app/AppState.h"
#include "app/LevelCommands.h"
#include "engine/BacklightTechnique.h"
#include "main/ApplicationId.h"
#include "main/CommandLine.h"
#include "main/ControlBus.h"
#include "main/DisplayCheck.h"
#include "main/HeapTrim.h"
#include "main/InstanceChannel.h"
#include "main/InstanceRequests.h"
#include "main/Machine.h"
#include "main/MachineChoice.h"
#include "main/MenuBarExtra.h"
#include "main/OnDemandWindow.h"
#include "main/TerminationSignals.h"
#include "main/VespApp.h"
#include "platform/qt/ProcessRelauncher.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QThread>
#include <QTimer>
#include <cstdio>

Q_LOGGING_CATEGORY(lcApp, "com.vesp.App", QtInfoMsg)
// How long the start takes, step by step: QT_LOGGING_RULES="com.vesp.Startup.debug=true".
Q_LOGGING_CATEGORY(lcStartup, "com.vesp.Startup", QtInfoMsg)

namespace {

using vespera::CommandLine;
using vespera::InstanceChannel;

constexpr int kReplaceRetryMs = 100;

QStringList argumentsOf(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

void print(std::FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
}

QJsonObject requestFor(const CommandLine& options)
{
    QJsonObject request{{QStringLiteral("command"), options.requestName()}};
    if (options.command == CommandLine::Command::level)
        request.insert(QStringLiteral("level"), options.level);
    return request;
}

// The exit status of a start whose request the running program answered.
int reportAnswer(const QJsonObject& answer)
{
    if (!answer.value(QStringLiteral("ok")).toBool()) {
        print(
            stderr,
            QStringLiteral("vespera: %1\n").arg(answer.value(QStringLiteral("error")).toString()));
        return 1;
    }
    print(stdout, answer.value(QStringLiteral("output")).toString());
    return 0;
}

// The fade to dark that Quit starts runs in this process where the device cannot fade by
// itself: the event loop ends once the fade is done (or after a bound), and a moment later,
// so the last write has left.
constexpr int kSettlePollMs = 10;
constexpr int kSettleLimitMs = 1500;
constexpr int kLastWriteMs = 50;

void quitOnceSettled(const vespera::BacklightTechnique& technique)
{
    auto* poll = new QTimer(qApp);
    QElapsedTimer waited;
    waited.start();
    QObject::connect(poll, &QTimer::timeout, qApp, [poll, waited, &technique] {
        if (technique.isBusy() && waited.elapsed() < kSettleLimitMs)
            return;
        poll->stop();
        // Ends the event loop without asking the windows: some refuse to close, and a quit
        // must not be cancelled by them.
        QTimer::singleShot(kLastWriteMs, qApp, [] { QApplication::exit(0); });
    });
    poll->start(kSettlePollMs);
}

bool isCommandForTheRunningProgram(CommandLine::Command command)
{
    return command != CommandLine::Command::none && command != CommandLine::Command::settings;
}

} // namespace

int main(int argc, char* argv[])
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    const CommandLine::Parsed parsed =
        CommandLine::parse(argumentsOf(argc, argv), QStringLiteral(VESPERA_VERSION));
    if (parsed.exit) {
        print(parsed.exit->status == 0 ? stdout : stderr, parsed.exit->text);
        return parsed.exit->status;
    }
    const CommandLine& options = *parsed.options;

    InstanceChannel channel(InstanceChannel::defaultSocketPath());
    if (!options.replace) {
        if (const auto answer = channel.send(requestFor(options)))
            return reportAnswer(*answer);
    }
    if (isCommandForTheRunningProgram(options.command)) {
        print(stderr, QStringLiteral("vespera: Vespera is not running.\n"));
        return 1;
    }

    if (const QString missing = vespera::DisplayCheck::missingDisplay(); !missing.isEmpty()) {
        print(stderr, missing + u'\n');
        return vespera::DisplayCheck::kExitStatus;
    }
    vespera::DisplayCheck::guardStartup();
    QApplication app(argc, argv);
    vespera::DisplayCheck::release();
    QApplication::setApplicationName(QStringLiteral("Vespera"));
    QApplication::setOrganizationName(QStringLiteral("Vespera"));
    QApplication::setApplicationVersion(QStringLiteral(VESPERA_VERSION));
    // Lets the desktop match our windows to the installed entry (its name and icon).
    QApplication::setDesktopFileName(vespera::kApplicationId);
    QApplication::setQuitOnLastWindowClosed(false);
    qCDebug(lcStartup, "The application is up after %lld ms", sinceStart.elapsed());

    const std::unique_ptr<vespera::Machine> machine =
        vespera::MachineChoice::choose({options.simulated, options.device});
    const vespera::BacklightTechnique& technique = machine->technique();
    bool hasSuccessor = false;
    vespera::ControlBus* published = nullptr;
    vespera::VespApp vesp(machine->platform(), machine->technique(), machine->appServices(),
                          [&technique, &channel, &hasSuccessor, &published] {
                              // A start while the quit settles comes up on its own, with the
                              // bus name, instead of handing its request to a program that is
                              // ending. A relaunch's successor waits for this process to end.
                              if (!hasSuccessor) {
                                  channel.close();
                                  if (published)
                                      published->withdraw();
                              }
                              quitOnceSettled(technique);
                          });
    // An installed update starts the program afresh, then this process ends.
    machine->setRelaunchHandler([&vesp, &hasSuccessor] {
        vesp.relaunch([&hasSuccessor] {
            hasSuccessor = vespera::platform::ProcessRelauncher::startAgain();
            return hasSuccessor;
        });
    });
    vespera::TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &vespera::TerminationSignals::received, &vesp,
                     [&vesp](int number) {
                         qCInfo(lcApp, "Signal %d received", number);
                         vesp.quit();
                     });
    vespera::LevelCommands commands(vesp.appState());

    // Taken before anything is shown, so two starts at once cannot both come up.
    vespera::InstanceRequests requests(vesp, commands);
    const auto handler = [&requests](const QJsonObject& request) {
        return requests.answer(request);
    };
    bool isListening = channel.listen(handler);
    const QDeadlineTimer replaceDeadline(options.replace ? CommandLine::kReplaceWaitMs : 0);
    while (!isListening && !replaceDeadline.hasExpired()) {
        QThread::msleep(kReplaceRetryMs);
        isListening = channel.listen(handler);
    }
    if (!isListening) {
        // Another start won the race: hand over to it after all. Without a private place
        // for the socket there is nobody to ask, and the program runs on its own.
        if (const auto answer = channel.send(requestFor(options)))
            return reportAnswer(*answer);
    }

    // The icon first, then the machine's own window, then the onboarding on top of it. The
    // window goes when closed; the menu builds it again.
    vespera::OnDemandWindow machineWindow(
        [&] { return machine->makeMachineWindow(vesp.appState()); });
    vesp.launch([&] {
        if (!machineWindow.show())
            return;
        if (vespera::MenuBarExtra* extra = vesp.menuBarExtra())
            extra->addWindowItem(machineWindow);
        qCDebug(lcStartup, "The machine's window is shown after %lld ms", sinceStart.elapsed());
    });
    qCDebug(lcStartup, "The icon is shown after %lld ms", sinceStart.elapsed());
    vespera::ControlBus bus(vesp.appState().brightnessController(), commands);
    bus.publish();
    published = &bus;
    // After the launch's own step, so the settings open on top of the machine's window.
    if (options.command == CommandLine::Command::settings)
        QTimer::singleShot(0, &vesp, [&vesp] { vesp.menuBarExtra()->showSettings(); });
    vespera::HeapTrim heapTrim;
    heapTrim.watchApplication();
    return QApplication::exec();
}
