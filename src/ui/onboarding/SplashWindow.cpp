#include "SplashWindow.h"

#include "HowItWorksPage.h"
#include "SplashView.h"
#include "platform/Platform.h"
#include "platform/Scheduler.h"
#include "platform/Settings.h"
#include "platform/qt/QtApplicationWindows.h"
#include "platform/qt/ScreenCompositing.h"
#include "ui/kit/GlowEffect.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScreen>
#include <QWindow>
#include <algorithm>

namespace vespera {

SplashWindow::SplashWindow(const platform::Platform& platform,
                           const platform::AppServices& services, std::function<void()> onDismiss,
                           QWidget* parent, LoginItemWorker* loginItemWorker,
                           std::optional<bool> composited)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_scheduler(platform.scheduler)
    , m_settings(platform.settings)
    , m_view(new SplashView(platform, services, std::move(onDismiss), this, loginItemWorker))
    , m_composited(composited.value_or(platform::ScreenCompositing::isActive()))
{
    setWindowTitle(QStringLiteral("Vespera"));
    setProperty(platform::QtApplicationWindows::kClassNameProperty, kWindowClassName);
    if (!m_composited) {
        m_view->setOpaque(true);
        setFixedSize(SplashView::kSize);
        m_view->move(0, 0);
        return;
    }
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(SplashView::kSize.grownBy(
        QMargins(kShadowMargin, kShadowMargin, kShadowMargin, kShadowMargin)));
    m_view->move(kShadowMargin, kShadowMargin);
}

SplashWindow::~SplashWindow() = default;

double SplashWindow::fadeOpacityAfter(int step)
{
    const double t = static_cast<double>(std::clamp(step, 0, kFadeSteps)) / kFadeSteps;
    return (1 - t) * (1 - t);
}

QRect SplashWindow::contentGeometry() const
{
    return QRect(mapToGlobal(m_view->pos()), m_view->size());
}

void SplashWindow::present()
{
    QScreen* screen = this->screen();
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        const QRect available = screen->availableGeometry();
        move(available.topLeft() +
             QPoint((available.width() - width()) / 2, (available.height() - height()) / 2));
    }
    show();
    raise();
    activateWindow();
}

void SplashWindow::dismiss()
{
    if (m_dismissing || m_finished)
        return;
    m_dismissing = true;
    // Before the fade, so a launch that follows never shows the onboarding again.
    m_settings.setHasCompletedOnboarding(true);
    m_fadeStep = 0;
    m_fadeTimer = m_scheduler.repeating(kFadeInterval, kFadeInterval, 0, [this] { fadeStep(); });
}

void SplashWindow::fadeStep()
{
    ++m_fadeStep;
    setFadeOpacity(fadeOpacityAfter(m_fadeStep));
    if (m_fadeStep < kFadeSteps)
        return;
    m_fadeTimer.cancel();
    m_finished = true;
    hide();
    // Last: the owner may delete this window from here.
    emit finished();
}

void SplashWindow::setFadeOpacity(double opacity)
{
    if (opacity == m_fadeOpacity)
        return;
    m_fadeOpacity = opacity;
    setWindowOpacity(opacity);
    emit fadeOpacityChanged();
}

void SplashWindow::closeEvent(QCloseEvent* event)
{
    QWidget::closeEvent(event);
    if (m_finished)
        return;
    m_fadeTimer.cancel();
    m_finished = true;
    emit finished();
}

void SplashWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    // The window system moves the window where it can; elsewhere follow the pointer.
    if (windowHandle() != nullptr && windowHandle()->startSystemMove())
        return;
    m_dragOffset = event->globalPosition().toPoint() - pos();
}

void SplashWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragOffset || !(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    event->accept();
    move(event->globalPosition().toPoint() - *m_dragOffset);
}

void SplashWindow::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragOffset.reset();
    QWidget::mouseReleaseEvent(event);
}

const QImage& SplashWindow::shadow(qreal devicePixelRatio)
{
    if (!m_shadow.isNull() && m_shadow.devicePixelRatio() == devicePixelRatio &&
        m_shadow.size() == (QSizeF(size()) * devicePixelRatio).toSize())
        return m_shadow;
    m_shadow =
        QImage((QSizeF(size()) * devicePixelRatio).toSize(), QImage::Format_ARGB32_Premultiplied);
    m_shadow.setDevicePixelRatio(devicePixelRatio);
    m_shadow.fill(Qt::transparent);
    QPainter p(&m_shadow);
    const QRectF casting = QRectF(m_view->geometry()).translated(0, kShadowOffsetY);
    QColor color(Qt::black);
    color.setAlphaF(static_cast<float>(kShadowOpacity));
    GlowEffect::paintGlow(p, casting, color, kShadowRadius,
                          [&](QPainter& lp) { lp.fillRect(casting, Qt::black); });
    // Under the view only the desktop shows through its translucent backdrop.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.fillRect(m_view->geometry(), Qt::transparent);
    return m_shadow;
}

void SplashWindow::paintEvent(QPaintEvent* event)
{
    // Without a compositor the view covers the whole window, opaque.
    if (!m_composited)
        return;
    // The shadow is clear beneath the view: a frame of the view's animations draws none of
    // it, and otherwise only the margin is copied, rectangle by rectangle, so that each is
    // a plain copy and not a blend of a region the raster engine splits among threads.
    const QRegion margin = event->region() - m_view->geometry();
    if (margin.isEmpty())
        return;
    QPainter p(this);
    // The margin's pixels are the shadow's alone: copied, not blended over whatever the
    // backing store held.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    const QImage& image = shadow(devicePixelRatioF());
    const qreal ratio = image.devicePixelRatio();
    for (const QRect& dirty : margin) {
        p.setClipRect(dirty);
        p.drawImage(dirty, image,
                    QRectF(QPointF(dirty.topLeft()) * ratio, QSizeF(dirty.size()) * ratio));
    }
}

} // namespace vespera
