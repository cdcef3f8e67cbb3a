#pragma once

#include "FrameTicker.h"
#include "Tween.h"

#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <functional>

class QGraphicsOpacityEffect;

namespace vespera {

class AppIconView;
class BrandText;
class KeyboardVisualization;
class PrimaryButton;
class SplashTitle;
class SystemNaming;

// The first onboarding page: the app's mark, the glowing product name, the animated
// keyboard, the tagline and "Continue". The page fades in when it first appears; the
// title's glow pulses and the keyboard's backlight cycles while the page is seen: shown,
// its window not minimised, not covered and not deactivated. Both change slowly, so they
// move on at kPulseFrameInterval; they pick up where they were when seen again.
class WelcomePage : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool appeared READ hasAppeared NOTIFY appearedChanged)
    Q_PROPERTY(double appearance READ appearance NOTIFY appearanceChanged)
    Q_PROPERTY(double glowOpacity READ glowOpacity NOTIFY glowOpacityChanged)

public:
    static constexpr int kSpacing = 32;
    static constexpr qreal kIconSize = 64;
    static constexpr int kKeyboardHeight = 140;
    static constexpr int kKeyboardPadding = 40;
    static constexpr int kTaglinePixelSize = 16;
    static constexpr qreal kTaglineLineSpacing = 4;
    static constexpr int kButtonPadding = 60;
    static constexpr int kButtonBottomPadding = 40;

    static constexpr double kAppearDuration = 0.6;
    // The title's glow eases back and forth between these opacities, one way per half cycle.
    static constexpr double kGlowLow = 0.6;
    static constexpr double kGlowHigh = 1.0;
    static constexpr double kGlowHalfCycle = 2.0;
    // Fast enough that neither the glow nor the keyboard visibly steps: even as the keys
    // light up again, the fastest change, their glow moves less than a twelfth of its range
    // a frame. The fade-in lasts a whole number of frames, so its last frame ends it.
    static constexpr double kPulseFrameInterval = 1.0 / 25.0;

    // `naming`: how the tagline names the system.
    WelcomePage(const FrameTicker::Timing& timing, const SystemNaming& naming,
                std::function<void()> onContinue, QWidget* parent = nullptr);

    // The glow's opacity `seconds` after the page appeared.
    static double glowOpacityAt(double seconds);

    bool hasAppeared() const { return m_appeared; }
    // The page's opacity while it fades in: 0 before it appears, 1 once faded in.
    double appearance() const { return m_appearance; }
    double glowOpacity() const;
    // Whether the page's own animations (fade-in, glow, keyboard) are running.
    bool isAnimating() const;
    // Shown, and its window neither minimised, nor covered, nor deactivated.
    bool isSeen() const;

    AppIconView& icon() const { return *m_icon; }
    SplashTitle& title() const { return *m_title; }
    KeyboardVisualization& keyboard() const { return *m_keyboard; }
    BrandText& tagline() const { return *m_tagline; }
    PrimaryButton& continueButton() const { return *m_continue; }

signals:
    void appearedChanged();
    void appearanceChanged();
    void glowOpacityChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    // Return is "Continue", the page's default action.
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void appear();
    void advance();
    void setAppearance(double appearance);
    void watchWindow();
    void followSeen();

    std::function<void()> m_onContinue;
    FrameTicker* m_ticker;
    bool m_appeared = false;
    double m_appearance = 0;
    // Time the pulse has been seen, as of m_resumedAt; it stands still while unseen.
    double m_pulseTime = 0;
    double m_resumedAt = 0;
    Tween m_fadeIn;
    // What the window last told; a window that never says counts as active and exposed.
    QPointer<QWidget> m_watchedWindow;
    QPointer<QWindow> m_watchedHandle;
    bool m_windowActive = true;
    bool m_windowExposed = true;

    QWidget* m_stack;
    QGraphicsOpacityEffect* m_stackOpacity;
    AppIconView* m_icon;
    SplashTitle* m_title;
    KeyboardVisualization* m_keyboard;
    BrandText* m_tagline;
    PrimaryButton* m_continue;
};

} // namespace vespera
