#pragma once

#include <QString>
#include <QWidget>

namespace vespera {

class BacklightKeyboardView;
class HighPeriodHistory;
class HighPeriodPlot;
class KeyboardBrightnessController;
class PaintedItem;
class SimulatedMacActions;
class SimulatedMacControls;

// The simulated Mac made visible, for a machine without the real backlight: its keyboard
// lit as the driver reports, a plot of the driver's high-period with the controller's
// target and commands, and controls for the person and the machine. An ordinary window;
// closing it hides it and leaves the program running (whoever built it may delete it
// then: what its controls set going lives on in the actions). The history samples
// steadily only while the window is shown.
class SimulatedMacWindow : public QWidget {
    Q_OBJECT

public:
    static inline const QString kTitle = QStringLiteral("Simulated Mac");
    static inline const QString kSubtitle =
        QStringLiteral("The machine this program runs on here: its keyboard backlight as "
                       "the driver reports it, the person at it, and the system.");

    static constexpr int kMargin = 20;
    static constexpr int kSpacing = 16;
    static constexpr int kHeaderSpacing = 4;
    static constexpr int kTitlePixelSize = 20;
    static constexpr int kSubtitlePixelSize = 12;

    SimulatedMacWindow(SimulatedMacActions& actions, KeyboardBrightnessController& controller,
                       QWidget* parent = nullptr);
    ~SimulatedMacWindow() override;

    HighPeriodHistory& history() const { return *m_history; }
    BacklightKeyboardView& keyboardView() const { return *m_keyboard; }
    HighPeriodPlot& plot() const { return *m_plot; }
    SimulatedMacControls& controls() const { return *m_controls; }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    HighPeriodHistory* m_history;
    BacklightKeyboardView* m_keyboard;
    HighPeriodPlot* m_plot;
    SimulatedMacControls* m_controls;
    PaintedItem* m_titleItem;
    PaintedItem* m_subtitleItem;
};

} // namespace vespera
