/*
 * Builds the welcome page and drives its fade-in, glow and keyboard from one ticker. Show and hide
 * events, and the filtered events of the window and its native handle, lead to followSeen(), which
 * starts or stops the ticker as the page becomes seen or unseen. The first show goes through
 * appear() instead, which sets the starting times. While the ticker runs, its frames call
 * advance(), which computes the fade from the clock and the pulse from the time the page has been
 * seen.
 */
#include "WelcomePage.h"

#include "BrandText.h"
#include "PrimaryButton.h"
#include "SplashTitle.h"
#include "app/SystemNaming.h"
#include "ui/kit/AppIconView.h"
#include "ui/kit/FocusRing.h"
#include "ui/kit/KeyboardVisualization.h"
#include "ui/kit/OneLineText.h"
#include "ui/kit/OverhangItem.h"
#include "ui/kit/VespBrand.h"

#include <QEvent>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>
#include <cmath>

namespace vespera {

namespace {

const QString kTitle = QStringLiteral("Vespera");
const QString kContinue = QStringLiteral("Continue");

// A layout holding one item with padding around it.
QHBoxLayout* padded(QWidget* widget, int horizontal, int bottom)
{
    auto* box = new QHBoxLayout;
    box->setContentsMargins(horizontal, 0, horizontal, bottom);
    box->addWidget(widget);
    return box;
}

} // namespace

WelcomePage::WelcomePage(const FrameTicker::Timing& timing, const SystemNaming& naming,
                         std::function<void()> onContinue, QWidget* parent)
    : QWidget(parent)
    , m_onContinue(std::move(onContinue))
    , m_ticker(new FrameTicker(timing, this, kPulseFrameInterval))
    , m_stack(new QWidget(this))
    , m_stackOpacity(new QGraphicsOpacityEffect(m_stack))
    , m_icon(new AppIconView(kIconSize, m_stack))
    , m_title(new SplashTitle(kTitle, m_stack))
    , m_keyboard(new KeyboardVisualization(m_stack))
    , m_tagline(new BrandText(naming.tagline(),
                              OneLineText::systemFont(kTaglinePixelSize, QFont::Medium),
                              VespBrand::mutedText(), m_stack))
    , m_continue(new PrimaryButton(kContinue, m_stack))
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_stack->setAttribute(Qt::WA_TranslucentBackground);
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->addWidget(m_stack);

    // Invisible until the page appears and fades in.
    m_stackOpacity->setOpacity(0);
    // The effect covers the stack with its children, so a single opacity fades the whole page.
    m_stack->setGraphicsEffect(m_stackOpacity);
    m_title->setGlowOpacity(kGlowLow);

    auto* stack = new QVBoxLayout(m_stack);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(kSpacing);
    // Spare height goes above the icon, which keeps the content at the bottom of the page.
    stack->addStretch(1);
    stack->addWidget(m_icon, 0, Qt::AlignHCenter);
    stack->addItem(new OverhangItem(m_title, m_title->overhang()));
    m_keyboard->setFixedHeight(kKeyboardHeight);
    stack->addLayout(padded(m_keyboard, kKeyboardPadding, 0));
    m_tagline->setLineAlignment(Qt::AlignHCenter);
    m_tagline->setLineSpacing(kTaglineLineSpacing);
    stack->addWidget(m_tagline, 0, Qt::AlignHCenter);
    stack->addLayout(padded(m_continue, kButtonPadding, kButtonBottomPadding));

    // The ring lies in the stack, so it fades in with the page.
    new FocusRing(m_stack, FocusRing::Shows::afterTab);
    m_continue->setFocus(Qt::OtherFocusReason);

    connect(m_ticker, &FrameTicker::frame, this, &WelcomePage::advance);
    connect(m_continue, &QAbstractButton::clicked, this, [this] {
        if (m_onContinue)
            m_onContinue();
    });
}

double WelcomePage::glowOpacityAt(double seconds)
{
    // An infinity would turn into NaN in fmod(), so non-finite times count as the start of the
    // pulse.
    if (!std::isfinite(seconds) || seconds <= 0)
        return kGlowLow;
    // The cycle lasts 4 seconds, up and then down: at 1 second the way is 1 / 2 = 0.5, at 2 it is
    // 1 and the glow peaks, at 3 it is (4 - 3) / 2 = 0.5 again, and at 4 it starts over from the
    // low end.
    const double cycle = std::fmod(seconds, 2 * kGlowHalfCycle);
    const double way = cycle <= kGlowHalfCycle ? cycle / kGlowHalfCycle
                                               : (2 * kGlowHalfCycle - cycle) / kGlowHalfCycle;
    return Tween::between(kGlowLow, kGlowHigh, Tween::ease(Tween::Curve::EaseInOut, way));
}

double WelcomePage::glowOpacity() const
{
    return m_title->glowOpacity();
}

bool WelcomePage::isAnimating() const
{
    return m_ticker->isRunning();
}

bool WelcomePage::isSeen() const
{
    // The minimised state is read afresh, while the two flags hold what eventFilter() last
    // recorded.
    return isVisible() && m_windowActive && m_windowExposed &&
           !(window()->windowState() & Qt::WindowMinimized);
}

void WelcomePage::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Done on each show, as the page may by then be in another window or the window may have a new
    // native handle.
    watchWindow();
    if (!m_appeared)
        appear();
    else
        followSeen();
}

void WelcomePage::keyPressEvent(QKeyEvent* event)
{
    // Auto-repeat is left out, so holding the key down does not click the button again and again.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        !event->isAutoRepeat()) {
        event->accept();
        m_continue->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void WelcomePage::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // After a call to hide(), isVisible() is already false here, so this stops the ticker.
    followSeen();
}

void WelcomePage::watchWindow()
{
    QWidget* shownIn = window();
    // The old filter is removed first, so a window the page has left no longer changes the flags.
    // The watched pointers are QPointers and become null when their object is destroyed, which the
    // checks before each removal rely on.
    if (shownIn != m_watchedWindow) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = shownIn;
        shownIn->installEventFilter(this);
    }
    QWindow* handle = shownIn->windowHandle();
    if (handle != m_watchedHandle) {
        if (m_watchedHandle)
            m_watchedHandle->removeEventFilter(this);
        m_watchedHandle = handle;
        if (handle)
            handle->installEventFilter(this);
    }
}

bool WelcomePage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watchedWindow) {
        switch (event->type()) {
        case QEvent::WindowActivate:
            m_windowActive = true;
            followSeen();
            break;
        case QEvent::WindowDeactivate:
            m_windowActive = false;
            followSeen();
            break;
        case QEvent::WindowStateChange:
            followSeen();
            break;
        default:
            break;
        }
    } else if (watched == m_watchedHandle && event->type() == QEvent::Expose) {
        // Covered or minimised, a window is no longer exposed where the platform says so.
        m_windowExposed = m_watchedHandle->isExposed();
        followSeen();
    }
    // The events are only observed; the base class returns false, so they still reach the window.
    return QWidget::eventFilter(watched, event);
}

void WelcomePage::followSeen()
{
    if (!m_appeared)
        return;
    const bool seen = isSeen();
    // The ticker's running state doubles as the last known answer, so repeated window events do
    // not add the same stretch of time twice.
    if (seen == m_ticker->isRunning())
        return;
    const double now = m_ticker->now();
    if (seen) {
        // Time spent unseen is left out this way: 3 seconds seen, 10 hidden and 1 seen again make
        // a pulse time of 3 + 1 = 4.
        m_resumedAt = now;
        m_ticker->runIndefinitely();
        return;
    }
    // Nothing pulses unseen, and the pulse stands still. A fade-in cut short lands on its end.
    m_pulseTime += now - m_resumedAt;
    m_ticker->stop();
    setAppearance(1);
}

void WelcomePage::appear()
{
    m_appeared = true;
    m_resumedAt = m_ticker->now();
    m_pulseTime = 0;
    m_fadeIn = Tween(m_resumedAt, 0, kAppearDuration, Tween::Curve::EaseOut);
    m_keyboard->setElapsed(0);
    emit appearedChanged();
    // Without a running ticker no frame would carry the fade, so a page that appears unseen is
    // made opaque at once.
    if (isSeen())
        m_ticker->runIndefinitely();
    else
        setAppearance(1);
}

void WelcomePage::advance()
{
    const double now = m_ticker->now();
    setAppearance(m_fadeIn.progress(now));
    // The fade runs on the clock itself, while the glow and the keyboard share this count of seen
    // time and stay in step with each other.
    const double pulse = m_pulseTime + (now - m_resumedAt);
    const double before = m_title->glowOpacity();
    m_title->setGlowOpacity(glowOpacityAt(pulse));
    if (m_title->glowOpacity() != before)
        emit glowOpacityChanged();
    m_keyboard->setElapsed(pulse);
}

void WelcomePage::setAppearance(double appearance)
{
    // After the fade each further frame passes 1 and ends here, without touching the effect or
    // sending a signal.
    if (appearance == m_appearance)
        return;
    m_appearance = appearance;
    m_stackOpacity->setOpacity(appearance);
    // The effect costs a redraw into a layer on every frame; none is needed when opaque.
    m_stackOpacity->setEnabled(appearance < 1);
    emit appearanceChanged();
}

} // namespace vespera
