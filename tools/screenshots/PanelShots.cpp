// The menu-bar panel at several levels, in the light and the dark appearance, with and
// without the update row and the automatic-update question, and with the generic texts of
// a system that has no name of its own (Linux).
#include "Shots.h"
#include "app/AppState.h"
#include "app/UpdateReminder.h"
#include "engine/KeyboardBrightnessController.h"
#include "engine/mac/MacMachineParts.h"
#include "platform/AppServices.h"
#include "platform/DefaultsKeys.h"
#include "platform/qt/LinuxSystemInfo.h"
#include "platform/sim/SimApplicationWindows.h"
#include "platform/sim/SimUpdateFramework.h"
#include "platform/sim/SimUpdater.h"
#include "platform/sim/SimulatedMac.h"
#include "ui/panel/MenuBarContentDelegate.h"
#include "ui/panel/MenuBarContentView.h"

#include <QApplication>
#include <QPalette>
#include <memory>
#include <vector>

namespace vespera {

namespace {

constexpr qreal kRatio = 2.0;
constexpr int kDesktopMargin = 24;
// What shows through the translucent panel: a desktop in each appearance.
const QColor kLightDesktop(0x9F, 0xB6, 0xD3);
const QColor kDarkDesktop(0x1B, 0x1F, 0x33);

// The window and text colours reach the widgets through the application palette; desktop is only
// painted behind the finished grab.
struct Look {
    const char* name;
    QColor window;
    QColor text;
    QColor desktop;
};
const Look kLight{"light", QColor(0xEC, 0xEC, 0xEC), Qt::black, kLightDesktop};
const Look kDark{"dark", QColor(0x32, 0x32, 0x32), Qt::white, kDarkDesktop};

// The rows of kStates fill these fields by position, so a new field belongs at the end with a
// default, as genericSystem has, or the existing rows change meaning.
struct PanelState {
    const char* suffix;
    int level;
    bool updateAvailable;
    bool askAboutUpdates;
    bool genericSystem = false;
};

// Swallows both calls, so a panel can be drawn without opening a settings window.
class NoDelegate : public MenuBarContentDelegate {
public:
    void setAppState(AppState*) override {}
    void showSettings(platform::Updater*) override {}
};

QPalette paletteFor(const Look& look)
{
    QPalette palette;
    // No colour group is given, so the colours hold for active, inactive and disabled widgets
    // alike and the picture does not depend on window activation.
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button})
        palette.setColor(role, look.window);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText, QPalette::Text})
        palette.setColor(role, look.text);
    return palette;
}

QImage renderPanel(const Look& look, const PanelState& state)
{
    // The palette belongs to the whole application and the scenes run one after another in one
    // process. Without putting it back at the end, the colours would carry over into the next
    // scene.
    const QPalette previous = QApplication::palette();
    QApplication::setPalette(paletteFor(look));
    QCoreApplication::processEvents();

    // A fresh machine for each picture keeps the stored defaults of one state out of the next.
    // Locals are destroyed in reverse order, so the panel goes before the reminder, the state and
    // the machine it was built on; keep the declarations in this order.
    sim::SimulatedMac mac;

    MacMachineParts parts(mac.macApis(), mac.scheduler(), mac.scheduler(), mac.userDefaults());
    const platform::AppServices macServices = mac.appServices();
    platform::LinuxSystemInfo linuxSystem;
    // The braces fill AppServices by position, so the arguments must follow its member order. Only
    // the system information is exchanged; the other services stay those of the simulated Mac.
    const platform::AppServices services =
        state.genericSystem
            ? platform::AppServices{macServices.loginItem, macServices.updateFramework,
                                    macServices.windows,   macServices.bundle,
                                    linuxSystem,           macServices.clipboard,
                                    macServices.savePanel, macServices.mail,
                                    macServices.urlOpener, macServices.applicationCenter}
            : macServices;
    sim::SimApplicationWindows& windows = mac.windows();
    sim::SimUpdateFramework& updateFramework = mac.updateFramework();
    // Stored before AppState and the panel are built, so the choice already counts as made when
    // they start and the question stays away.
    if (!state.askAboutUpdates)
        mac.defaults().set(keys::kAutoUpdateChoiceMade, true);

    AppState appState(parts.platform(), parts.technique(), services);
    UpdateReminder reminder(parts.platform(), windows, mac.appServices().applicationCenter);
    const auto controller = updateFramework.makeStandardUpdaterController(true, reminder, reminder);
    NoDelegate delegate;
    MenuBarContentView panel(appState, delegate, &controller->updater(), reminder, [] {});

    // Everything is set while the panel is hidden, so it shows its final state at once.
    appState.brightnessController().setLevel(state.level);
    if (state.updateAvailable)
        updateFramework.updater()->presentUpdate(platform::UpdateItem{QStringLiteral("1.5.0")},
                                                 platform::UpdateState{false});
    panel.show();
    panel.resize(panel.sizeHint());
    QCoreApplication::processEvents();

    // The margin is in logical units: a 300 × 200 panel is grabbed as 600 × 400 pixels, and 24 on
    // each side makes 348 × 248 logical, or 696 × 496 pixels.
    const QImage image =
        shots::onBackground(shots::grab(panel, kRatio), look.desktop, kDesktopMargin);
    panel.hide();
    QApplication::setPalette(previous);
    QCoreApplication::processEvents();
    return image;
}

QString sceneName(const Look& look, const PanelState& state)
{
    return QStringLiteral("panel-%1-%2").arg(QLatin1String(look.name), QLatin1String(state.suffix));
}

constexpr PanelState kStates[] = {
    {"level-0", 0, false, false},
    {"level-5", 5, false, false},
    {"level-11", 11, false, false},
    {"level-20", 20, false, false},
    {"update", 20, true, false},
    {"question", 5, false, true},
    {"update-question", 11, true, true},
    {"generic-level-5", 5, false, false, true},
    {"generic-level-11", 11, false, false, true},
    {"generic-level-20", 20, false, false, true},
};
// Registers every state in both looks when the program starts.
const std::vector<shots::Registration> kScenes = [] {
    // Constructing a Registration is what adds the scene; the vector only gives the objects a
    // home. Each lambda copies its state and keeps a pointer to a look with static lifetime, so it
    // can run later from main. Ten states in two looks make 20 scenes.
    std::vector<shots::Registration> scenes;
    for (const Look* look : {&kLight, &kDark}) {
        for (const PanelState& state : kStates)
            scenes.emplace_back(sceneName(*look, state),
                                [look, state] { return renderPanel(*look, state); });
    }
    return scenes;
}();

} // namespace

} // namespace vespera
