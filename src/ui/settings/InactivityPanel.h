#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <array>
#include <optional>

namespace vespera {

class IdleOffMonitor;
class KeyboardBrightnessController;
class PaintedItem;
class SwitchRow;
class SystemNaming;
class TimeKey;

namespace platform {
class Settings;
}

// The settings panel for turning the backlight off after inactivity: when an idle keyboard
// goes dark (the macOS time, or one of six fixed times, one of them never), and the two
// wake-up options. The only writer of the three inactivity settings; after each change it
// tells the idle-off monitor or the brightness controller. Its states start empty and are
// loaded from the live settings each time it is shown.
class InactivityPanel : public QWidget {
    Q_OBJECT
    // The chosen timeout in seconds; invalid while following macOS.
    Q_PROPERTY(QVariant choice READ choiceValue NOTIFY choiceChanged)
    Q_PROPERTY(bool keystrokesOnly READ keystrokesOnly NOTIFY keystrokesOnlyChanged)
    Q_PROPERTY(bool ignoreExternalKeyboards READ ignoreExternalKeyboards NOTIFY
                   ignoreExternalKeyboardsChanged)
    Q_PROPERTY(double effectiveTimeout READ effectiveTimeout NOTIFY effectiveTimeoutChanged)
    Q_PROPERTY(bool wakeOptionsEnabled READ wakeOptionsEnabled NOTIFY wakeOptionsEnabledChanged)

public:
    // The fixed timeouts in display order, in seconds; 0 is never.
    static constexpr std::array<double, 6> kFixedTimeouts{5, 10, 30, 60, 300, 0};

    // Layout, in points.
    static constexpr int kPadding = 16;
    static constexpr int kSpacing = 12;
    static constexpr int kTitleSpacing = 8;
    static constexpr int kTimeRowSpacing = 6;
    static constexpr int kWakeOptionSpacing = 10;
    static constexpr int kDependentIndent = 18;
    static constexpr int kDividerHeight = 1;
    static constexpr qreal kCornerRadius = 14;
    static constexpr qreal kBorderWidth = 1;
    static constexpr qreal kBackgroundOpacity = 0.90;
    // Type, in points.
    static constexpr qreal kTitleSymbolPointSize = 14;
    static constexpr int kTitlePixelSize = 13;

    static inline const QString kTitleSymbol = QStringLiteral("moon.zzz.fill");

    // `naming`: how the "System" key's hint names the system.
    InactivityPanel(KeyboardBrightnessController& controller, platform::Settings& settings,
                    const SystemNaming& naming, QWidget* parent = nullptr);
    ~InactivityPanel() override;

    std::optional<double> choice() const { return m_choice; }
    QVariant choiceValue() const;
    bool keystrokesOnly() const { return m_keystrokesOnly; }
    bool ignoreExternalKeyboards() const { return m_ignoreExternalKeyboards; }
    // The chosen timeout, else the macOS time, else 0 without a monitor.
    double effectiveTimeout() const;
    // The wake options only matter while the backlight can go off for inactivity.
    bool wakeOptionsEnabled() const;

    // The seven keys, "System" first.
    const QList<TimeKey*>& timeKeys() const { return m_timeKeys; }
    TimeKey& systemKey() const { return *m_timeKeys.front(); }
    SwitchRow& keystrokesOnlyRow() const { return *m_keystrokesRow; }
    SwitchRow& ignoreExternalKeyboardsRow() const { return *m_ignoreExternalRow; }

    // What the user can do.
    void chooseSystem();
    void chooseTimeout(double seconds);
    void choose(std::optional<double> timeout);

signals:
    void choiceChanged();
    void keystrokesOnlyChanged();
    void ignoreExternalKeyboardsChanged();
    void effectiveTimeoutChanged();
    void wakeOptionsEnabledChanged();

protected:
    // Left and right move the focus along the row of times.
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    IdleOffMonitor* monitor() const;
    double systemTimeout() const;
    void load();
    void setChoice(std::optional<double> choice);
    // Both react to any change of the value, the loading included: store, then notify.
    void setKeystrokesOnly(bool on);
    void setIgnoreExternalKeyboards(bool on);
    // Brings the keys, the system key's detail and the wake options up to date.
    void refresh();

    KeyboardBrightnessController& m_controller;
    platform::Settings& m_settings;
    std::optional<double> m_choice;
    bool m_keystrokesOnly = false;
    bool m_ignoreExternalKeyboards = false;
    // What the machine's input can tell apart; an option it cannot honour stays disabled.
    bool m_tellsKeystrokes = true;
    bool m_tellsBuiltInKeyboard = true;
    double m_shownEffectiveTimeout = 0;
    bool m_shownWakeOptionsEnabled = false;

    QString m_titleText;
    PaintedItem* m_symbolItem;
    PaintedItem* m_titleItem;
    PaintedItem* m_dividerItem;
    QList<TimeKey*> m_timeKeys;
    SwitchRow* m_keystrokesRow;
    SwitchRow* m_ignoreExternalRow;
};

} // namespace vespera
