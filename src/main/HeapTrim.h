#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>
#include <functional>

namespace vespera {

// Gives the memory freed by a window back to the system once things are quiet: a while
// after a top-level window hides or goes (the panel, the settings, the onboarding), and
// once after the start. The C library keeps freed heap for reuse otherwise, and a program
// that sits in the tray for days would hold on to the most it ever needed.
class HeapTrim final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kQuietTime{2000};

    // `trim` gives the memory back; by default the C library's own trim, where it has one.
    explicit HeapTrim(std::function<void()> trim = defaultTrim(),
                      std::chrono::milliseconds quiet = kQuietTime, QObject* parent = nullptr);

    // Watches the application's top-level windows, and trims once the start is over.
    void watchApplication();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static std::function<void()> defaultTrim();

    std::function<void()> m_trim;
    QTimer m_quiet;
};

} // namespace vespera
