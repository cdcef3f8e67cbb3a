/*
 * Declares a stateless adapter that answers input idle-time queries through the InputEventSource
 * interface.
 */
#pragma once

#include "platform/InputEventSource.h"

namespace vespera::platform::mac {

class MacInputEventSource final : public InputEventSource {
public:
    double secondsSinceLastEventType(int sourceState, quint32 eventType) const override;
};

} // namespace vespera::platform::mac
