#pragma once

#include "platform/AppServices.h"
#include "platform/NotificationCenter.h"
#include "platform/sim/SimApplicationWindows.h"
#include "platform/sim/SimBundleInfo.h"
#include "platform/sim/SimClipboard.h"
#include "platform/sim/SimLoginItem.h"
#include "platform/sim/SimMailComposer.h"
#include "platform/sim/SimSavePanel.h"
#include "platform/sim/SimUpdateFramework.h"
#include "platform/sim/SimUrlOpener.h"
#include "platform/sim/SimulatedMac.h"

#include <functional>
#include <thread>

namespace vespera {

// The simulated Mac together with the application-level services a test scripts.
struct SimAppServices {
    sim::SimulatedMac mac;
    sim::SimLoginItem loginItem;
    sim::SimApplicationWindows windows;
    sim::SimUpdateFramework updateFramework{mac.defaults(), windows};
    sim::SimBundleInfo bundle;
    sim::SimClipboard clipboard;
    sim::SimSavePanel savePanel;
    sim::SimMailComposer mail;
    sim::SimUrlOpener urlOpener;

    SimAppServices()
    {
        // Activating the application makes it active, as on the Mac.
        windows.setActivationHandler([this] {
            mac.postDefaultNotification(platform::notifications::applicationDidBecomeActive);
        });
    }

    platform::Platform platform() { return mac.platform(); }
    platform::AppServices services()
    {
        return {loginItem, updateFramework, windows, bundle,   bundle,
                clipboard, savePanel,       mail,    urlOpener};
    }
};

// Runs background work on a thread of its own and waits for it, so a test sees the result
// at once and still exercises the hand-over to another thread.
inline void runOnThreadAndJoin(std::function<void()> task)
{
    std::thread(std::move(task)).join();
}

} // namespace vespera
