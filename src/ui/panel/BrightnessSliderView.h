#pragma once

#include "PanelColor.h"
#include "app/SystemNaming.h"

#include <QString>
#include <QWidget>

class QShortcut;

namespace vespera {

class KeyboardBrightnessController;
class BorderedButton;
class LevelSlider;
class SystemMinimumMarker;
class PanelSymbol;
class PanelText;

// The control block at the top of the menu-bar panel: a title, the level in words, a slider
// over all 27 levels with a marker where the system's own range begins, and the dimmer,
// power and brighter buttons. It changes the level only through setLevel() and follows the
// controller's properties as they change.
class BrightnessSliderView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double sliderValue READ sliderValue NOTIFY sliderValueChanged)
    Q_PROPERTY(bool isDragging READ isDragging NOTIFY isDraggingChanged)

public:
    // Layout, in points.
    static constexpr int kBodySpacing = 10;
    static constexpr int kRowSpacing = 12;
    static constexpr int kTitleSpacing = 6;
    static constexpr int kLevelSpacing = 1;
    static constexpr int kSliderRowSpacing = 8;
    static constexpr int kSliderRowBottomPadding = 14;
    static constexpr int kButtonSpacing = 10;
    static constexpr int kStepButtonFrameWidth = 30;
    static constexpr int kPowerButtonFrameWidth = 36;
    // Type and symbol sizes, in points.
    static constexpr int kTitleFontSize = 13;
    static constexpr qreal kTitleSymbolSize = 13;
    static constexpr int kLevelFontSize = 22;
    static constexpr int kZoneFontSize = 12;
    static constexpr qreal kRangeSymbolSize = 12;

    static inline const QString kSliderAccessibleName = QStringLiteral("Keyboard brightness");

    // `naming`: how the zone texts and the minimum's mark name the system.
    BrightnessSliderView(KeyboardBrightnessController& controller, double systemMinimumFraction,
                         SystemNaming naming, QWidget* parent = nullptr);
    ~BrightnessSliderView() override;

    // The texts and colours that follow the level.
    static QString titleText(int level);
    static QString titleSymbol(int level);
    static bool isSubMinimum(int level);
    // nightVision for the sub-minimum levels, accent for the others.
    static PanelColor zoneColor(int level);

    double sliderValue() const { return m_sliderValue; }
    bool isDragging() const { return m_isDragging; }
    double systemMinimumFraction() const { return m_systemMinimumFraction; }

signals:
    void sliderValueChanged();
    void isDraggingChanged();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLayout();
    QString shownZoneText(int level) const;
    void connectController();
    void refresh(bool animated);
    void currentLevelChanged();
    void sliderMoved(int value);
    void setDragging(bool dragging);
    void dimmer();
    void togglePower();
    void brighter();

    KeyboardBrightnessController& m_controller;
    const double m_systemMinimumFraction;
    const SystemNaming m_naming;
    double m_sliderValue = 0;
    bool m_isDragging = false;
    int m_shownLevel = -1;

    PanelSymbol* m_titleSymbol = nullptr;
    PanelText* m_title = nullptr;
    PanelText* m_levelText = nullptr;
    PanelText* m_zoneText = nullptr;
    LevelSlider* m_slider = nullptr;
    SystemMinimumMarker* m_marker = nullptr;
    BorderedButton* m_dimmer = nullptr;
    BorderedButton* m_power = nullptr;
    BorderedButton* m_brighter = nullptr;
    QShortcut* m_dimmerShortcut = nullptr;
    QShortcut* m_brighterShortcut = nullptr;
};

} // namespace vespera
