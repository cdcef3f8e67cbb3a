#pragma once

#include <QWidget>
#include <functional>

class QGraphicsOpacityEffect;
class QVariantAnimation;

namespace vespera {

class AppState;
class BorderedButton;
class BrightnessSliderView;
class MenuBarContentDelegate;
class PanelText;
class UpdateReminder;

namespace platform {
class Updater;
}

// The panel under the menu-bar icon: the brightness slider, a row announcing an available
// update, a one-time question about automatic updates, and a footer with the version, the
// settings button and "Quit". Each appearance starts the application state (once) and
// decides whether the question is asked.
class MenuBarContentView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(
        bool showAutoUpdateChoice READ showAutoUpdateChoice NOTIFY showAutoUpdateChoiceChanged)
    Q_PROPERTY(bool reduceTransparency READ reduceTransparency WRITE setReduceTransparency NOTIFY
                   reduceTransparencyChanged)

public:
    // Layout, in points.
    static constexpr int kPanelWidth = 280;
    static constexpr int kSpacing = 12;
    static constexpr int kPadding = 16;
    static constexpr int kUpdateRowSpacing = 8;
    static constexpr int kUpdateTextSpacing = 1;
    static constexpr int kQuestionSpacing = 8;
    static constexpr int kQuestionTextSpacing = 2;
    static constexpr int kFooterSpacing = 8;
    // Type and symbol sizes, in points.
    static constexpr int kHeadingFontSize = 12;
    static constexpr int kDetailFontSize = 11;
    static constexpr int kFooterFontSize = 11;
    static constexpr qreal kRowSymbolSize = 13;
    // Background: the window colour, translucent unless transparency is reduced.
    static constexpr double kBackgroundOpacity = 0.55;
    static constexpr double kOpaqueBackgroundOpacity = 1.0;
    // Where the system's own minimum lies along the slider: between levels 10 and 11.
    static constexpr double kSystemMinimumFraction = 10.5 / 26.0;
    // The settings window opens this long after the gear is pressed, in seconds.
    static constexpr double kSettingsDelay = 0.2;

    using QuitFunction = std::function<void()>;

    // Without an updater (a machine with no update framework) the panel offers no update.
    MenuBarContentView(AppState& appState, MenuBarContentDelegate& delegate,
                       platform::Updater* updater, UpdateReminder& updateReminder,
                       QuitFunction quit, bool reduceTransparency = false,
                       QWidget* parent = nullptr);
    ~MenuBarContentView() override;

    bool showAutoUpdateChoice() const { return m_showAutoUpdateChoice; }

    bool reduceTransparency() const { return m_reduceTransparency; }
    void setReduceTransparency(bool reduce);
    QColor backgroundColor() const;

    QSize sizeHint() const override;

signals:
    void showAutoUpdateChoiceChanged();
    void reduceTransparencyChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QWidget* buildUpdateRow();
    QWidget* buildAutoUpdateChoice();
    QLayout* buildFooter();

    void appeared();
    void availableVersionChanged();
    void statusTextChanged();
    void install();
    void chooseAutoUpdates(bool enabled);
    void setShowAutoUpdateChoice(bool show, bool animated);
    void finishChoiceFade();
    void openSettings();
    void quit();
    void contentChanged();

    AppState& m_appState;
    MenuBarContentDelegate& m_delegate;
    platform::Updater* m_updater;
    UpdateReminder& m_updateReminder;
    QuitFunction m_quit;
    bool m_reduceTransparency;
    bool m_showAutoUpdateChoice = false;

    BrightnessSliderView* m_slider = nullptr;
    QWidget* m_updateRow = nullptr;
    PanelText* m_updateVersion = nullptr;
    // Why the backlight cannot be set; shown only then.
    PanelText* m_status = nullptr;
    QWidget* m_autoUpdateChoice = nullptr;
    QGraphicsOpacityEffect* m_choiceFade = nullptr;
    QVariantAnimation* m_choiceFadeAnimation = nullptr;
    PanelText* m_footerVersion = nullptr;
};

} // namespace vespera
