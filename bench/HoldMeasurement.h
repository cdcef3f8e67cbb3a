#pragma once

#include "platform/sim/SimTypes.h"

#include <QtGlobal>

namespace vespera::bench {

// How one sub-minimum level, entered from off, is caught and then held on the simulated Mac.
struct HoldFigures {
    int level = 0;
    int target = 0;
    bool caught = false;
    double catchSeconds = 0; // from setLevel to the catching command
    qint64 catchError = 0;   // the reading that caught the climb, minus the target
    // Over the hold, sampled at every driver refresh:
    double meanError = 0;      // mean |high-period - target|, as the registry reads it
    double meanLightError = 0; // the same for the light itself, free of reading noise
    int maxError = 0;          // max |high-period - target|
    double withinOneShare = 0; // share of samples with |error| <= 1
    double upDurationMin = 0;  // range of the adaptive upward half
    double upDurationMax = 0;
    double timerFiringsPerSecond = 0;
    double commandsPerSecond = 0; // brightness-setting messages
    int watchdogFirings = 0;      // holds caught again from dark after drifting off target
};

HoldFigures measureHold(sim::FadeModel model, int level, double holdSeconds);

} // namespace vespera::bench
