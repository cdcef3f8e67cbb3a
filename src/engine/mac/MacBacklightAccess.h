#pragma once

#include "engine/CoreBrightnessBackend.h"
#include "engine/IOKitPWMBackend.h"
#include "platform/MacApis.h"

#include <memory>

namespace vespera {

// The Mac's two ways to the keyboard backlight, the brightness framework (setting, idle-dim
// time) and the driver's registry entry (reading), opened when the engine first needs them
// together and shared by the technique and the idle input. Main thread only.
class MacBacklightAccess {
public:
    explicit MacBacklightAccess(const platform::MacApis& apis);
    ~MacBacklightAccess();
    MacBacklightAccess(const MacBacklightAccess&) = delete;
    MacBacklightAccess& operator=(const MacBacklightAccess&) = delete;

    CoreBrightnessBackend& coreBrightness();
    IOKitPWMBackend& pwm();
    const platform::MacApis& apis() const { return m_apis; }

private:
    void open();

    platform::MacApis m_apis;
    // The framework first, as the driver is looked up after it; released in reverse.
    std::unique_ptr<CoreBrightnessBackend> m_coreBrightness;
    std::unique_ptr<IOKitPWMBackend> m_pwm;
};

} // namespace vespera
