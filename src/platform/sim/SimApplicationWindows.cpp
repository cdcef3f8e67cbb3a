/*
 * Keeps the windows as plain values and logs what the program asks of them. The overridden
 * requests are logged first and then applied if the id is known, so a request for an unknown
 * window still leaves a record. Adding, removing or showing a window through the simulation's own
 * methods changes the list without a log entry.
 */
#include "SimApplicationWindows.h"

namespace vespera::sim {

using platform::WindowInfo;

// The pointer leads into m_windows, so use it before the list changes again.
WindowInfo* SimApplicationWindows::find(quintptr id)
{
    for (WindowInfo& window : m_windows) {
        if (window.id == id)
            return &window;
    }
    return nullptr;
}

std::optional<WindowInfo> SimApplicationWindows::window(quintptr id) const
{
    for (const WindowInfo& window : m_windows) {
        if (window.id == id)
            return window;
    }
    return std::nullopt;
}

void SimApplicationWindows::setLevel(quintptr id, int level)
{
    m_calls.push_back({Call::SetLevel, id, level});
    if (WindowInfo* window = find(id))
        window->level = level;
}

void SimApplicationWindows::orderFrontRegardless(quintptr id)
{
    m_calls.push_back({Call::OrderFrontRegardless, id});
    if (WindowInfo* window = find(id))
        window->visible = true;
}

void SimApplicationWindows::makeKeyAndOrderFront(quintptr id)
{
    m_calls.push_back({Call::MakeKeyAndOrderFront, id});
    if (WindowInfo* window = find(id))
        window->visible = true;
}

void SimApplicationWindows::activate()
{
    // Logged before the handler runs, so a handler that reads calls() finds this activation there.
    m_calls.push_back({Call::Activate});
    if (m_onActivate)
        m_onActivate();
}

quintptr SimApplicationWindows::addWindow(WindowInfo window)
{
    // Replaces any id the caller set. Ids count up from 1 and are not reused after a removal.
    window.id = m_nextId++;
    m_windows << window;
    return window.id;
}

void SimApplicationWindows::removeWindow(quintptr id)
{
    m_windows.removeIf([id](const WindowInfo& window) { return window.id == id; });
}

void SimApplicationWindows::setVisible(quintptr id, bool visible)
{
    if (WindowInfo* window = find(id))
        window->visible = visible;
}

} // namespace vespera::sim
