#pragma once

#include "FrameTicker.h"
#include "HowItWorksPage.h"
#include "Tween.h"
#include "WelcomePage.h"
#include "app/SystemNaming.h"
#include "ui/kit/LiquidGlassBackdrop.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class QGraphicsOpacityEffect;

namespace vespera {

namespace platform {
struct AppServices;
struct Platform;
} // namespace platform

// The content of the onboarding window: one page at a time on the glass backdrop, always
// in the dark look. "Continue" slides the second page in from the trailing edge while the
// first slides out towards the leading edge, both fading; there is no way back. "Get
// Started" fades the pages out and then asks the owner, through onDismiss, to close the
// window.
class SplashView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int currentPage READ currentPage NOTIFY currentPageChanged)
    Q_PROPERTY(double contentOpacity READ contentOpacity NOTIFY contentOpacityChanged)

public:
    static constexpr QSize kSize{480, 600};
    static constexpr double kPageChangeDuration = 0.4;
    static constexpr double kFadeOutDuration = 0.3;
    static constexpr double kDismissDelay = 0.35;

    SplashView(const platform::Platform& platform, const platform::AppServices& services,
               std::function<void()> onDismiss, QWidget* parent = nullptr,
               LoginItemWorker* loginItemWorker = nullptr);
    ~SplashView() override;

    // 0 while the welcome page shows, 1 from "Continue" on.
    int currentPage() const { return m_currentPage; }
    // The pages' opacity, apart from the page change; the backdrop stays.
    double contentOpacity() const { return m_contentOpacity; }
    bool isChangingPage() const;
    bool isAnimating() const;

    // The pages, while they exist: the welcome page until the page change has ended, the
    // second page from "Continue" on.
    WelcomePage* welcomePage() const { return m_welcome; }
    HowItWorksPage* howItWorksPage() const { return m_howItWorks; }

    // What "Continue" and "Get Started" do.
    void showNextPage();
    void getStarted();

    const LiquidGlassBackdrop& backdrop() const { return m_backdrop; }
    // An opaque backdrop, for a screen where nothing behind the window would show.
    void setOpaque(bool opaque);
    // The x offset and opacity of a page during the page change, at eased progress p.
    static qreal outgoingOffset(double p) { return -kSize.width() * p; }
    static qreal incomingOffset(double p) { return kSize.width() * (1 - p); }

    QSize sizeHint() const override { return kSize; }

signals:
    void currentPageChanged();
    void contentOpacityChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void advance();
    void place(QWidget* page, qreal offset, double opacity);
    void finishPageChange();
    void setContentOpacity(double opacity);

    FrameTicker::Timing m_timing;
    platform::UserDefaults& m_defaults;
    platform::Settings& m_settings;
    platform::LoginItemService& m_loginItem;
    platform::UrlOpener& m_urlOpener;
    SystemNaming m_naming;
    bool m_offersUpdates;
    LoginItemWorker* m_loginItemWorker;
    std::function<void()> m_onDismiss;
    FrameTicker* m_ticker;
    LiquidGlassBackdrop m_backdrop;

    int m_currentPage = 0;
    double m_contentOpacity = 1.0;
    bool m_gettingStarted = false;
    Tween m_pageChange;
    Tween m_fadeOut;
    double m_fadeFrom = 1.0;

    QPointer<WelcomePage> m_welcome;
    QPointer<HowItWorksPage> m_howItWorks;
};

} // namespace vespera
