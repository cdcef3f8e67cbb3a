/*
 * Presents the top-level widgets as windows identified by their address, and changes their
 * stacking and focus. windows() hands out the ids; calls that take one go through find(), which
 * compares it with the widgets alive at that moment and does not dereference it. An id that
 * matches none makes the call do nothing. No list of windows is kept, so each call asks Qt again.
 */
#include "QtApplicationWindows.h"

#include <QApplication>
#include <QWidget>

namespace vespera::platform {

namespace {

quintptr idOf(const QWidget* widget)
{
    return reinterpret_cast<quintptr>(widget);
}

} // namespace

QWidget* QtApplicationWindows::find(quintptr id)
{
    const auto widgets = QApplication::topLevelWidgets();
    for (QWidget* widget : widgets) {
        if (idOf(widget) == id)
            return widget;
    }
    return nullptr;
}

QList<WindowInfo> QtApplicationWindows::windows() const
{
    QList<WindowInfo> result;
    const auto widgets = QApplication::topLevelWidgets();
    for (const QWidget* widget : widgets) {
        if (!widget->isWindow())
            continue;
        WindowInfo info;
        info.id = idOf(widget);
        // Validity is tested, not emptiness: a property set to an empty string still overrides the
        // widget's own class name.
        const QVariant explicitClass = widget->property(kClassNameProperty);
        info.className = explicitClass.isValid()
                             ? explicitClass.toString()
                             : QString::fromLatin1(widget->metaObject()->className());
        info.controllerClassName = widget->property(kControllerClassNameProperty).toString();
        info.visible = widget->isVisible();
        info.level = widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint) ? kFloatingWindowLevel
                                                                              : kNormalWindowLevel;
        result << info;
    }
    return result;
}

void QtApplicationWindows::setLevel(quintptr id, int level)
{
    QWidget* widget = find(id);
    if (!widget)
        return;
    // Levels collapse to two. Any level at or above the floating one means stay on top, and
    // windows() later reports kFloatingWindowLevel whatever number was passed.
    const bool onTop = level >= kFloatingWindowLevel;
    // Leaving early when nothing changes spares the window a needless hide and show.
    if (widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint) == onTop)
        return;
    // Changing window flags hides the window; put it back as it was.
    const bool wasVisible = widget->isVisible();
    widget->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (wasVisible)
        widget->show();
}

void QtApplicationWindows::orderFrontRegardless(quintptr id)
{
    if (QWidget* widget = find(id)) {
        // Unlike makeKeyAndOrderFront(), this makes no explicit activation request.
        widget->show();
        widget->raise();
    }
}

void QtApplicationWindows::makeKeyAndOrderFront(quintptr id)
{
    if (QWidget* widget = find(id)) {
        // Shown first, because only a visible window can become the active one.
        widget->show();
        widget->raise();
        widget->activateWindow();
    }
}

void QtApplicationWindows::activate()
{
    // Qt activates windows, not applications: bring forward the window that was active,
    // else the first visible one.
    QWidget* target = QApplication::activeWindow();
    // No window of this application is active while the user works in another one, which is when
    // the search is needed.
    if (!target) {
        const auto widgets = QApplication::topLevelWidgets();
        for (QWidget* widget : widgets) {
            if (widget->isWindow() && widget->isVisible()) {
                target = widget;
                break;
            }
        }
    }
    // With no visible window nothing happens; a hidden one is not brought up.
    if (target) {
        target->raise();
        target->activateWindow();
    }
}

} // namespace vespera::platform
