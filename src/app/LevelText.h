#pragma once

#include <QString>

namespace vespera {

class SystemNaming;

// The words for a brightness level, shared by the panel, the simulator and the command line.
class LevelText {
public:
    // "Off", "Sub-min 5", "1%", "56%".
    static QString level(int level);
    // Which part of the scale the level is in, the system named as `naming` says.
    static QString zone(int level, const SystemNaming& naming);
};

} // namespace vespera
