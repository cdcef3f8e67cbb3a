#pragma once

#include "platform/Display.h"

namespace vespera::sim {

// The main display's sleep state.
class SimDisplay final : public platform::Display {
public:
    bool isMainDisplayAsleep() const override { return m_asleep; }
    void setAsleep(bool asleep) { m_asleep = asleep; }

private:
    bool m_asleep = false;
};

} // namespace vespera::sim
