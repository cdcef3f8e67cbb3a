#pragma once

#include <QMargins>
#include <QPalette>
#include <QWidget>

namespace vespera {

class ActionKeys;
class AppState;
class FocusRing;
class InactivityPanel;
class PreferenceKeys;
class SettingsBackground;
class SettingsFooter;
class SettingsHeader;

namespace platform {
class Updater;
}

// The content of the settings window: header, preferences, inactivity panel, action keys
// and footer stacked in a column 520 points wide at its own height, centred over the
// backdrop, which fills everything (the area under the title bar too). Always dark. The
// panels are built fresh with every view and load the live values when they are shown.
class SettingsView : public QWidget {
    Q_OBJECT

public:
    static constexpr int kContentWidth = 520;
    static constexpr int kSpacing = 18;
    static constexpr int kHorizontalPadding = 24;
    static constexpr int kTopPadding = 34;
    static constexpr int kBottomPadding = 18;
    // The glows around the keys reach into the gaps of the column, never beyond them, so
    // no row covers another.
    static constexpr QMargins kGlowRoom{kSpacing, kSpacing, kSpacing, kSpacing};

    // The dark colours every widget of the window inherits, whatever the system's look.
    static QPalette darkPalette();

    SettingsView(AppState& appState, platform::Updater* updater, QWidget* parent = nullptr);

    SettingsBackground& background() const { return *m_background; }
    // The padded column, at its fixed width and own height.
    QWidget& content() const { return *m_content; }
    SettingsHeader& header() const { return *m_header; }
    PreferenceKeys& preferenceKeys() const { return *m_preferenceKeys; }
    InactivityPanel& inactivityPanel() const { return *m_inactivityPanel; }
    ActionKeys& actionKeys() const { return *m_actionKeys; }
    SettingsFooter& footer() const { return *m_footer; }
    FocusRing& focusRing() const { return *m_focusRing; }
    // Every keycap control in the order Tab visits them: top to bottom, leading to trailing.
    QList<QWidget*> focusOrder() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    SettingsBackground* m_background;
    QWidget* m_content;
    SettingsHeader* m_header;
    PreferenceKeys* m_preferenceKeys;
    InactivityPanel* m_inactivityPanel;
    ActionKeys* m_actionKeys;
    SettingsFooter* m_footer;
    FocusRing* m_focusRing;
};

} // namespace vespera
