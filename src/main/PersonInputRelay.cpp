/*
 * Filters the events of the whole application and turns presses in the program's windows into
 * input on the simulated Mac. eventFilter() considers only mouse and key presses, skips those
 * isOutsideTheMac() rejects and any equal to the last press, and then calls the simulated Mac. A
 * press is never swallowed: the widget it was meant for still gets it.
 */
#include "PersonInputRelay.h"

#include "platform/sim/SimulatedMac.h"

#include <QCoreApplication>
#include <QInputEvent>
#include <QKeyEvent>

namespace vespera {

namespace {

bool isModifier(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_CapsLock:
        return true;
    default:
        return false;
    }
}

} // namespace

PersonInputRelay::PersonInputRelay(sim::SimulatedMac& mac, QWidget* machineWindow, QObject* parent)
    : QObject(parent)
    , m_mac(mac)
    , m_machineWindow(machineWindow)
{
    if (auto* app = QCoreApplication::instance())
        app->installEventFilter(this);
}

PersonInputRelay::~PersonInputRelay()
{
    // The application object can already be gone when the relay is destroyed.
    if (auto* app = QCoreApplication::instance())
        app->removeEventFilter(this);
}

bool PersonInputRelay::isOutsideTheMac(QObject* watched) const
{
    if (!watched->isWidgetType())
        return true; // the same input reaches the widget too
    const QWidget* window = static_cast<QWidget*>(watched)->window();
    // The pointer is null once the machine's window is deleted; then no widget is left out.
    return m_machineWindow && window == m_machineWindow;
}

bool PersonInputRelay::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    const bool pointer = type == QEvent::MouseButtonPress;
    const bool key = type == QEvent::KeyPress || type == QEvent::ShortcutOverride;
    if ((!pointer && !key) || isOutsideTheMac(watched))
        return QObject::eventFilter(watched, event);
    // One press passes here again for each parent it propagates to, and a key that may
    // be a shortcut arrives first as its override: each counts once.
    const auto* input = static_cast<QInputEvent*>(event);
    // Stays 0 for a click, so only the event and its timestamp tell two clicks apart.
    const int code = key ? static_cast<QKeyEvent*>(event)->key() : 0;
    const Press press{input, input->timestamp(), pointer, code};
    if (press == m_lastPress)
        return QObject::eventFilter(watched, event);
    m_lastPress = press;
    if (pointer)
        m_mac.movePointer();
    else if (isModifier(code))
        m_mac.pressModifier(sim::KeyboardKind::BuiltIn);
    else
        m_mac.pressKey(sim::KeyboardKind::BuiltIn);
    return QObject::eventFilter(watched, event);
}

} // namespace vespera
