#pragma once

#include "HowItWorksPage.h"
#include "platform/TimerHandle.h"

#include <QImage>
#include <QPoint>
#include <QWidget>
#include <functional>
#include <optional>

namespace vespera {

namespace platform {
class Scheduler;
class Settings;
class UserDefaults;
struct AppServices;
struct Platform;
} // namespace platform

class LoginItemWorker;
class SplashView;

// The onboarding window: borderless, floating above normal windows and movable by dragging
// its background, with the onboarding view on the glass backdrop. Where a compositor runs
// the window is translucent with a shadow drawn around the view: Qt cannot ask the window
// system for a shadow, so the window is larger than the view by a transparent margin the
// shadow is drawn into. Without one, a translucent window shows black where it should be
// see-through, so the window is just the view on an opaque backdrop.
//
// dismiss() records that the onboarding is complete, fades the window out, hides it and
// then emits finished(). finished() is also emitted when the window is closed some other
// way (the onboarding then stays incomplete). The owner may delete the window from a slot
// connected to finished().
class SplashWindow : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double fadeOpacity READ fadeOpacity NOTIFY fadeOpacityChanged)

public:
    static inline const QString kWindowClassName = QStringLiteral("SplashWindow");

    static constexpr int kFadeSteps = 20;
    static constexpr double kFadeInterval = 0.025;

    static constexpr qreal kShadowRadius = 20;
    static constexpr qreal kShadowOffsetY = 6;
    static constexpr double kShadowOpacity = 0.45;
    static constexpr int kShadowMargin = 38; // the shadow's reach below the view

    // `composited`: whether a compositor shows what lies behind; empty asks the screen.
    SplashWindow(const platform::Platform& platform, const platform::AppServices& services,
                 std::function<void()> onDismiss, QWidget* parent = nullptr,
                 LoginItemWorker* loginItemWorker = nullptr,
                 std::optional<bool> composited = std::nullopt);
    ~SplashWindow() override;

    // The window's opacity after `step` of the fade's steps: (1 - step / steps)².
    static double fadeOpacityAfter(int step);

    SplashView& view() const { return *m_view; }
    bool isComposited() const { return m_composited; }
    // The view's place on the screen (480 × 600), inside the shadow margin.
    QRect contentGeometry() const;

    // Centres the window on its screen, shows it in front and activates it.
    void present();
    // Starts the fade-out; nothing happens once it has started.
    void dismiss();

    // The opacity the fade has reached, exactly (the window system may round it).
    double fadeOpacity() const { return m_fadeOpacity; }

signals:
    void fadeOpacityChanged();
    // The window is gone from the screen.
    void finished();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void fadeStep();
    void setFadeOpacity(double opacity);
    const QImage& shadow(qreal devicePixelRatio);

    platform::Scheduler& m_scheduler;
    platform::Settings& m_settings;
    SplashView* m_view;
    bool m_composited;
    bool m_dismissing = false;
    bool m_finished = false;
    int m_fadeStep = 0;
    double m_fadeOpacity = 1.0;
    platform::TimerHandle m_fadeTimer;
    std::optional<QPoint> m_dragOffset;
    QImage m_shadow;
};

} // namespace vespera
