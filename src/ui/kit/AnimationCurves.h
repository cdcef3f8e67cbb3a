#pragma once

#include <QEasingCurve>

namespace vespera {

// The timing curves the views animate with: the usual cubic Bézier ease curves, so an
// "ease-in-out over 1.2 s" moves exactly the same way wherever it is used. The functions
// map progress in time (0 to 1) to progress in value; the QEasingCurve forms wrap the
// same functions for Qt's animation classes.
class AnimationCurves {
public:
    static double easeIn(double progress);    // control points (0.42, 0) (1, 1)
    static double easeOut(double progress);   // control points (0, 0) (0.58, 1)
    static double easeInOut(double progress); // control points (0.42, 0) (0.58, 1)

    static QEasingCurve easeInCurve();
    static QEasingCurve easeOutCurve();
    static QEasingCurve easeInOutCurve();
};

} // namespace vespera
