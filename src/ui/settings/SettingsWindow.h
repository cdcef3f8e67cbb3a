#pragma once

#include <QPoint>
#include <QSize>
#include <QString>
#include <QWidget>
#include <memory>

namespace vespera {

class AppState;
class SettingsView;
class WindowCloseButton;

namespace platform {
class Scheduler;
class Updater;
} // namespace platform

// The settings window: fixed at 520 × 560 points, always dark, closable but neither
// minimisable nor resizable. It draws its own title bar, transparent with the content
// running under it: no title text, a close button in the top-leading corner, and the
// background drags the window.
//
// The window never closes itself. Its close button (and any other request to close)
// emits closeRequested() from a task of its own, so the owner may hide and delete the
// window right away; the next opening builds a fresh window and view.
class SettingsWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr QSize kWindowSize{520, 560};
    // The close button's centre, from the top-leading corner.
    static constexpr QPoint kCloseButtonCentre{14, 14};

    static inline const QString kTitle = QStringLiteral("Vespera Settings");
    // What the application's window list calls it: a plain window without a controller.
    static inline const QString kWindowClassName = QStringLiteral("NSWindow");

    // A new window, centred on the primary screen, not yet shown.
    static std::unique_ptr<SettingsWindow> create(AppState& appState, platform::Updater* updater);

    SettingsWindow(AppState& appState, platform::Updater* updater, QWidget* parent = nullptr);
    ~SettingsWindow() override;

    SettingsView& view() const { return *m_view; }
    WindowCloseButton& closeButton() const { return *m_closeButton; }

    // Asks the owner to release the window; always answers false, the window does not
    // close itself.
    bool windowShouldClose();

signals:
    void closeRequested();

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    // Asks from a task of its own, so nothing of this window is on the stack when the
    // owner deletes it.
    void requestClose();

    platform::Scheduler& m_scheduler;
    SettingsView* m_view;
    WindowCloseButton* m_closeButton;
};

} // namespace vespera
