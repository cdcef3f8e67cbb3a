/*
 * Declares a stateless Display whose one query goes to the bridge.
 */
#pragma once

#include "platform/Display.h"

namespace vespera::platform::mac {

class MacDisplay final : public Display {
public:
    bool isMainDisplayAsleep() const override;
};

} // namespace vespera::platform::mac
