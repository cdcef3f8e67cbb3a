/*
 * Joins one simulated Mac, named references to its application-level parts and the engine parts
 * built over it, so a test reaches everything through a single object. The accessors forward to
 * the Mac or to the engine parts.
 */
#pragma once

#include "SimMacParts.h"
#include "platform/AppServices.h"
#include "platform/sim/SimApplicationWindows.h"
#include "platform/sim/SimBundleInfo.h"
#include "platform/sim/SimClipboard.h"
#include "platform/sim/SimLoginItem.h"
#include "platform/sim/SimMailComposer.h"
#include "platform/sim/SimSavePanel.h"
#include "platform/sim/SimUpdateFramework.h"
#include "platform/sim/SimUrlOpener.h"
#include "platform/sim/SimulatedMac.h"

namespace vespera {

// The simulated Mac together with the application-level services a test scripts.
struct SimAppServices {
    // Must stay the first member: the references and parts below are initialised from it in
    // declaration order, and it is destroyed after them.
    sim::SimulatedMac mac;
    sim::SimLoginItem& loginItem = mac.loginItem();
    sim::SimApplicationWindows& windows = mac.windows();
    sim::SimUpdateFramework& updateFramework = mac.updateFramework();
    sim::SimBundleInfo& bundle = mac.bundle();
    sim::SimClipboard& clipboard = mac.clipboard();
    sim::SimSavePanel& savePanel = mac.savePanel();
    sim::SimMailComposer& mail = mac.mail();
    sim::SimUrlOpener& urlOpener = mac.urlOpener();

    // Stays empty until platform() or technique() is first called, so faults have to be scripted
    // before that call.
    SimMacParts parts{mac};

    platform::Platform platform() { return parts.platform(); }
    SubMinimumTechnique& technique() { return parts.technique(); }
    platform::AppServices services() { return mac.appServices(); }
};
} // namespace vespera
