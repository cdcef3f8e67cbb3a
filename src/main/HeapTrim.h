#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>

namespace vespera {

// Gives the memory a window used back to the system once things are quiet: a while after a
// top-level window hides or goes (the panel, the settings, the onboarding), and once after the
// start. Drawing leaves caches behind for the next frame (font engines with their glyphs and
// their open font files, symbol outlines) and threads waiting for more, and the C library
// keeps freed heap for reuse; a program that sits in the tray for days would hold on to the
// most it ever needed.
class HeapTrim final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kQuietTime{2000};

    // `trim` gives the memory back; by default releaseMemory().
    explicit HeapTrim(std::function<void()> trim = &HeapTrim::releaseMemory,
                      std::chrono::milliseconds quiet = kQuietTime, QObject* parent = nullptr);

    // Watches the application's top-level windows, and trims once the start is over.
    void watchApplication();

    // Lets go of the drawing caches and of idle pool threads, then gives the free heap back
    // where the C library can.
    // What is drawn next builds what it needs again, and looks the same.
    static void releaseMemory();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void()> m_trim;
    QTimer m_quiet;
};

} // namespace vespera
