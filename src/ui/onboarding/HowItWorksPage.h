#pragma once

#include "FrameTicker.h"
#include "Tween.h"

#include <QWidget>
#include <array>
#include <functional>
#include <memory>

class QPainter;

namespace vespera {

namespace platform {
class LoginItemService;
class UrlOpener;
class Settings;
class UserDefaults;
} // namespace platform

class BrandText;
class LoginItemWorker;
class LinkButton;
class PrimaryButton;
class SplashSwitch;
class StepRow;
class SystemNaming;

// The second onboarding page: three numbered steps revealed one after another, a note on
// the slight pulsing at sub-minimum levels with a link to the product's changelog (where
// the machine pulses them: none where each level is a steady value), the
// "Start at login" and "Install updates automatically" switches, which act at once, and
// "Get Started". Appearing marks the automatic-update question as answered and turns
// automatic installation on unless the user already decided.
class HowItWorksPage : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool appeared READ hasAppeared NOTIFY appearedChanged)
    Q_PROPERTY(bool launchAtLogin READ launchAtLogin NOTIFY launchAtLoginChanged)
    Q_PROPERTY(bool installUpdatesAutomatically READ installUpdatesAutomatically NOTIFY
                   installUpdatesAutomaticallyChanged)

public:
    struct Services {
        platform::UserDefaults& defaults; // the update framework's own key
        platform::Settings& settings;
        platform::LoginItemService& loginItem;
        platform::UrlOpener& urlOpener;
        // How the note names the system.
        const SystemNaming& naming;
        // False on a machine without an update framework: no updates switch, and its
        // setting is left alone.
        bool offersUpdates = true;
    };

    static constexpr int kSpacing = 24;
    static constexpr int kHeadingPixelSize = 28;
    static constexpr int kStepSpacing = 20;
    static constexpr int kStepPadding = 40;
    static constexpr int kNoteSpacing = 6;
    static constexpr int kNotePadding = 50;
    static constexpr int kNoteTopPadding = 4;
    static constexpr int kNoteTextSpacing = 4;
    static constexpr int kNoteIconTopPadding = 1;
    static constexpr qreal kNoteIconSize = 11;
    static constexpr int kSmallPixelSize = 11;
    static constexpr qreal kSmallLineSpacing = 2;
    static constexpr int kSwitchSpacing = 10;
    static constexpr int kSwitchPadding = 60;
    static constexpr int kButtonPadding = 60;
    static constexpr int kButtonBottomPadding = 32;
    static constexpr qreal kStepSymbolSize = 14;

    // The step-1 glyph: a small rounded square with a moon in its lower left.
    static constexpr qreal kGlyphSize = 18;
    static constexpr qreal kGlyphCornerRadius = 3;
    static constexpr qreal kGlyphLineWidth = 1.2;
    static constexpr qreal kGlyphMoonSize = 7;
    static constexpr qreal kGlyphMoonRight = 3;
    static constexpr qreal kGlyphMoonUp = 2.5;

    // The rows' reveals: each starts this long after the page appears and eases out.
    static constexpr std::array<double, 3> kStepDelays{0.2, 0.5, 0.8};
    static constexpr double kStepDuration = 0.5;

    HowItWorksPage(const FrameTicker::Timing& timing, const Services& services,
                   std::function<void()> onGetStarted, QWidget* parent = nullptr,
                   LoginItemWorker* loginItemWorker = nullptr);
    ~HowItWorksPage() override;

    static void paintMenuBarGlyph(QPainter& painter, const QRectF& iconRect);

    bool hasAppeared() const { return m_appeared; }
    bool launchAtLogin() const { return m_launchAtLogin; }
    bool installUpdatesAutomatically() const;
    // Whether a row has been asked to show; it then fades and slides in over its reveal.
    bool isStepVisible(std::size_t index) const;
    bool isAnimating() const;

    // The switches' actions.
    void toggleLaunchAtLogin();
    void toggleInstallUpdatesAutomatically();

    StepRow& stepRow(std::size_t index) const { return *m_steps.at(index); }
    BrandText& note() const { return *m_note; }
    LinkButton& learnMore() const { return *m_learnMore; }
    SplashSwitch& loginSwitch() const { return *m_loginSwitch; }
    SplashSwitch& updatesSwitch() const { return *m_updatesSwitch; }
    BrandText& recommendation() const { return *m_recommendation; }
    PrimaryButton& getStartedButton() const { return *m_getStarted; }

signals:
    void appearedChanged();
    void launchAtLoginChanged();
    void installUpdatesAutomaticallyChanged();

protected:
    void showEvent(QShowEvent* event) override;
    // Return is "Get Started", the page's default action.
    void keyPressEvent(QKeyEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QLayout* buildNote();
    QLayout* buildSwitches(const FrameTicker::Timing& timing);
    void appear();
    void advance();
    void setLaunchAtLogin(bool on);

    Services m_services;
    std::function<void()> m_onGetStarted;
    // The program's one worker; a page shown on its own has one of its own.
    std::unique_ptr<LoginItemWorker> m_ownLoginItemWorker;
    LoginItemWorker& m_loginItemWorker;
    FrameTicker* m_ticker;
    bool m_appeared = false;
    bool m_launchAtLogin = false;
    std::array<bool, 3> m_stepVisible{};
    std::array<Tween, 3> m_stepReveal{};

    std::array<StepRow*, 3> m_steps{};
    BrandText* m_note = nullptr;
    LinkButton* m_learnMore = nullptr;
    SplashSwitch* m_loginSwitch = nullptr;
    SplashSwitch* m_updatesSwitch = nullptr;
    BrandText* m_recommendation = nullptr;
    PrimaryButton* m_getStarted = nullptr;
};

} // namespace vespera
