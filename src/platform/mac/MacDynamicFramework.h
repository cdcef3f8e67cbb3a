#pragma once

#include "platform/BrightnessFramework.h"
#include "platform/mac/bridge/MacBridge.h"

namespace vespera::platform::mac {

// A library opened with dlopen; closed with dlclose when destroyed. Classes are looked up by
// name in the object runtime, wherever they were loaded from.
class MacDynamicFramework final : public DynamicFramework {
public:
    explicit MacDynamicFramework(VespLibraryRef library);
    ~MacDynamicFramework() override;
    MacDynamicFramework(const MacDynamicFramework&) = delete;
    MacDynamicFramework& operator=(const MacDynamicFramework&) = delete;

    ClassLookup lookUpClass(std::string_view className) const override;
    std::unique_ptr<KeyboardBrightnessClient> makeInstance(std::string_view className) override;

private:
    VespLibraryRef m_library;
};

} // namespace vespera::platform::mac
