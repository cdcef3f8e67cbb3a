#pragma once

#include "platform/BrightnessFramework.h"

namespace vespera::platform::mac {

// dlopen through the bridge.
class MacDynamicLoader final : public DynamicLoader {
public:
    std::unique_ptr<DynamicFramework> open(const std::string& path, int mode) override;
};

} // namespace vespera::platform::mac
