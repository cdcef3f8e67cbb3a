/*
 * Creates both backlight backends on the first request for either, and hands out references that
 * stay valid as long as this object lives.
 */
#include "engine/mac/MacBacklightAccess.h"

namespace vespera {

MacBacklightAccess::MacBacklightAccess(const platform::MacApis& apis)
    : m_apis(apis)
{}

MacBacklightAccess::~MacBacklightAccess() = default;

void MacBacklightAccess::open()
{
    // A second open() must not replace backends whose references are already handed out.
    if (m_coreBrightness)
        return;
    m_coreBrightness = std::make_unique<CoreBrightnessBackend>(m_apis.loader);
    m_pwm = std::make_unique<IOKitPWMBackend>(m_apis.registry);
}

CoreBrightnessBackend& MacBacklightAccess::coreBrightness()
{
    open();
    return *m_coreBrightness;
}

IOKitPWMBackend& MacBacklightAccess::pwm()
{
    open();
    return *m_pwm;
}

} // namespace vespera
