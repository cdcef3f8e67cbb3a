#pragma once

class QWidget;

namespace vespera {

// How a painted widget without a Qt role of its own appears to assistive technology.
// Marks are read when the widget's accessible interface is first made, so set them in the
// widget's constructor.
class AccessibleRole {
public:
    // Drawn decoration: reported invisible, with no name, so screen readers skip it.
    static void markDecorative(QWidget* widget);
    // A text on screen: static text whose name is the accessible name, else the widget's
    // "text" property, so it follows the text as it changes.
    static void markStaticText(QWidget* widget);
};

} // namespace vespera
