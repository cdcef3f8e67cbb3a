#include "SplashView.h"

#include "WelcomePage.h"
#include "platform/AppServices.h"
#include "platform/Platform.h"
#include "platform/Scheduler.h"
#include "platform/Settings.h"
#include "platform/UpdateFramework.h"
#include "ui/kit/VespBrand.h"

#include <QGraphicsOpacityEffect>
#include <QPaintEvent>
#include <QPainter>
#include <QPalette>

namespace vespera {

namespace {

// The dark look, whatever the system's: for anything Qt draws itself (focus, selection).
QPalette darkPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, VespBrand::background());
    palette.setColor(QPalette::Base, VespBrand::subtleBg());
    palette.setColor(QPalette::WindowText, VespBrand::text());
    palette.setColor(QPalette::Text, VespBrand::text());
    palette.setColor(QPalette::ButtonText, VespBrand::text());
    palette.setColor(QPalette::Button, VespBrand::subtleBg());
    palette.setColor(QPalette::Highlight, VespBrand::purple());
    palette.setColor(QPalette::HighlightedText, Qt::white);
    palette.setColor(QPalette::Link, VespBrand::lightPurple());
    return palette;
}

} // namespace

SplashView::SplashView(const platform::Platform& platform, const platform::AppServices& services,
                       std::function<void()> onDismiss, QWidget* parent,
                       LoginItemWorker* loginItemWorker)
    : QWidget(parent)
    , m_timing{platform.scheduler, platform.clock}
    , m_defaults(platform.defaults)
    , m_settings(platform.settings)
    , m_loginItem(services.loginItem)
    , m_urlOpener(services.urlOpener)
    , m_naming(SystemNaming::of(services.system))
    , m_offersUpdates(services.updateFramework.absenceReason().isEmpty())
    , m_loginItemWorker(loginItemWorker)
    , m_onDismiss(std::move(onDismiss))
    , m_ticker(new FrameTicker(m_timing, this))
    , m_backdrop(LiquidGlassBackdrop::systemReducesTransparency())
{
    setAttribute(Qt::WA_TranslucentBackground);
    setPalette(darkPalette());
    setAutoFillBackground(false);
    setFixedSize(kSize);

    m_welcome = new WelcomePage(
        m_timing, m_naming, [this] { showNextPage(); }, this);
    m_welcome->setGeometry(rect());
    m_welcome->setGraphicsEffect(new QGraphicsOpacityEffect(m_welcome));
    place(m_welcome, 0, 1);

    connect(m_ticker, &FrameTicker::frame, this, &SplashView::advance);
}

SplashView::~SplashView() = default;

bool SplashView::isChangingPage() const
{
    return m_welcome && m_howItWorks;
}

bool SplashView::isAnimating() const
{
    return m_ticker->isRunning();
}

void SplashView::setOpaque(bool opaque)
{
    m_backdrop.setReduceTransparency(opaque || LiquidGlassBackdrop::systemReducesTransparency());
    update();
}

void SplashView::showNextPage()
{
    if (m_currentPage != 0)
        return;
    m_currentPage = 1;
    m_howItWorks = new HowItWorksPage(
        m_timing, {m_defaults, m_settings, m_loginItem, m_urlOpener, m_naming, m_offersUpdates},
        [this] { getStarted(); }, this, m_loginItemWorker);
    m_howItWorks->setGeometry(rect());
    m_howItWorks->setGraphicsEffect(new QGraphicsOpacityEffect(m_howItWorks));
    m_pageChange = Tween(m_ticker->now(), 0, kPageChangeDuration, Tween::Curve::EaseInOut);
    place(m_howItWorks, incomingOffset(0), 0);
    emit currentPageChanged();
    // Appearing starts the second page's own work, while it slides in.
    m_howItWorks->show();
    if (isVisible())
        m_ticker->runFor(kPageChangeDuration);
    else
        finishPageChange();
}

void SplashView::getStarted()
{
    if (m_gettingStarted)
        return;
    m_gettingStarted = true;
    m_fadeFrom = m_contentOpacity;
    m_fadeOut = Tween(m_ticker->now(), 0, kFadeOutDuration, Tween::Curve::EaseIn);
    if (isVisible())
        m_ticker->runFor(kFadeOutDuration);
    else
        setContentOpacity(0);
    m_timing.scheduler.postAfter(kDismissDelay, this, [this] {
        if (m_onDismiss)
            m_onDismiss();
    });
}

void SplashView::advance()
{
    const double now = m_ticker->now();
    if (m_gettingStarted)
        setContentOpacity(Tween::between(m_fadeFrom, 0, m_fadeOut.progress(now)));
    if (isChangingPage()) {
        const double p = m_pageChange.progress(now);
        place(m_welcome, outgoingOffset(p), 1 - p);
        place(m_howItWorks, incomingOffset(p), p);
        if (m_pageChange.hasEnded(now))
            finishPageChange();
    }
    if (m_pageChange.hasEnded(now) && (!m_gettingStarted || m_fadeOut.hasEnded(now)))
        m_ticker->stop();
}

void SplashView::finishPageChange()
{
    m_pageChange = Tween();
    if (m_howItWorks)
        place(m_howItWorks, 0, 1);
    if (m_welcome) {
        // Hidden at once, so its keyboard and glow stop; deleted once control is back
        // in the event loop, since its own button may have brought us here.
        WelcomePage* old = m_welcome;
        m_welcome = nullptr;
        old->hide();
        old->deleteLater();
    }
}

void SplashView::place(QWidget* page, qreal offset, double opacity)
{
    if (page == nullptr)
        return;
    page->move(qRound(offset), 0);
    if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(page->graphicsEffect())) {
        const double shown = opacity * m_contentOpacity;
        effect->setOpacity(shown);
        // A layer for every frame is only needed while the page is see-through.
        effect->setEnabled(shown < 1);
    }
}

void SplashView::setContentOpacity(double opacity)
{
    if (opacity == m_contentOpacity)
        return;
    m_contentOpacity = opacity;
    const double p = m_pageChange.progress(m_ticker->now());
    if (isChangingPage()) {
        place(m_welcome, outgoingOffset(p), 1 - p);
        place(m_howItWorks, incomingOffset(p), p);
    } else {
        place(m_welcome, 0, 1);
        place(m_howItWorks, 0, 1);
    }
    emit contentOpacityChanged();
}

void SplashView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Nobody sees the rest of a page change or fade: land on where they were going.
    if (!m_ticker->isRunning())
        return;
    m_ticker->stop();
    if (isChangingPage())
        finishPageChange();
    if (m_gettingStarted)
        setContentOpacity(0);
}

void SplashView::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    // The window is clear beneath the view, so the backdrop replaces what is there: a plain
    // fill of each rectangle, where blending the whole region would have Qt's raster
    // engine hand every tall area of an animation's frame to its thread pool.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    for (const QRect& dirty : event->region())
        m_backdrop.paint(p, QRectF(dirty & rect()));
}

} // namespace vespera
