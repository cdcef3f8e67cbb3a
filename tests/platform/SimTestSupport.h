/*
 * Opens the simulated framework through the same loader interface the program uses and makes one
 * client from it, so a test gets both in one call.
 */
#pragma once

#include "platform/BrightnessFramework.h"
#include "platform/sim/SimulatedMac.h"

#include <memory>

namespace simtest {

inline constexpr const char* kFrameworkPath =
    "/System/Library/PrivateFrameworks/CoreBrightness.framework/CoreBrightness";
inline constexpr const char* kClientClass = "KeyboardBrightnessClient";

// The framework and one client instance, loaded the way the program loads them.
struct LoadedClient {
    // Declared before the client, so it is destroyed after it.
    std::unique_ptr<vespera::platform::DynamicFramework> framework;
    std::unique_ptr<vespera::platform::KeyboardBrightnessClient> client;
};

inline LoadedClient loadClient(vespera::sim::SimulatedMac& mac)
{
    LoadedClient loaded;
    loaded.framework =
        mac.macApis().loader.open(kFrameworkPath, vespera::platform::DynamicLoader::kLazyBinding);
    // A failed open leaves both members null; a class that can't be used leaves only the client
    // null.
    if (loaded.framework)
        loaded.client = loaded.framework->makeInstance(kClientClass);
    return loaded;
}

} // namespace simtest
