#include "SplashSwitch.h"

#include "SplashSwitchAccessible.h"
#include "ui/kit/EasedValue.h"
#include "ui/kit/OneLineText.h"
#include "ui/kit/PaintedItem.h"
#include "ui/kit/VespBrand.h"

#include <QAccessible>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>

namespace vespera {

namespace {

// The track's fill with the knob at `knob`: the off colour mixed towards the brand gradient.
QLinearGradient trackFill(const QRectF& track, double knob)
{
    QLinearGradient g(track.topLeft(), track.topRight());
    g.setColorAt(0, EasedValue::mix(VespBrand::border(), VespBrand::purple(), knob));
    g.setColorAt(1, EasedValue::mix(VespBrand::border(), VespBrand::cyan(), knob));
    return g;
}

QFont titleFont()
{
    return OneLineText::systemFont(SplashSwitch::kTitlePixelSize, QFont::Medium);
}

} // namespace

SplashSwitch::SplashSwitch(const QString& title, bool on, std::function<void()> toggle,
                           const FrameTicker::Timing& timing, QWidget* parent)
    : QAbstractButton(parent)
    , m_title(title)
    , m_on(on)
    , m_toggle(std::move(toggle))
    , m_ticker(new FrameTicker(timing, this))
    , m_knob(on ? 1.0 : 0.0)
    , m_titleItem(new PaintedItem(OneLineText::naturalSize(title, titleFont()), Qt::Horizontal))
    , m_trackItem(new PaintedItem(kTrackSize))
{
    SplashSwitchAccessible::install();
    setAttribute(Qt::WA_TranslucentBackground);
    setAccessibleName(title);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kSpacing);
    // Lets the row become narrower than its title. The layout owns both items once they are added,
    // so the two pointers last as long as the layout does.
    m_titleItem->setMinimumWidth(0);
    m_titleItem->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    row->addItem(m_titleItem);
    row->addItem(m_trackItem);

    connect(m_ticker, &FrameTicker::frame, this, &SplashSwitch::advance);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (m_toggle)
            m_toggle();
    });
}

void SplashSwitch::setOn(bool on)
{
    if (on == m_on)
        return;
    m_on = on;
    const double target = on ? 1.0 : 0.0;
    if (isVisible()) {
        // Starting from the knob's present place keeps a reversal smooth: switched off at 0.4, it
        // goes from 0.4 to 0 without jumping to 1 first.
        m_slideFrom = m_knob;
        m_slide = Tween(m_ticker->now(), 0, kSlideDuration, Tween::Curve::EaseInOut);
        m_ticker->runFor(kSlideDuration);
    } else {
        m_ticker->stop();
        m_slide = Tween();
        setKnob(target);
    }
    // Sent after m_on has changed, so accessibleValue() already gives the new word.
    if (QAccessible::isActive()) {
        QAccessibleValueChangeEvent event(this, accessibleValue());
        QAccessible::updateAccessibility(&event);
    }
    emit onChanged(on);
}

bool SplashSwitch::isSliding() const
{
    return m_ticker->isRunning();
}

void SplashSwitch::advance()
{
    const double now = m_ticker->now();
    setKnob(Tween::between(m_slideFrom, m_on ? 1.0 : 0.0, m_slide.progress(now)));
    if (m_slide.hasEnded(now))
        m_ticker->stop();
}

// After construction the position changes only here, so each real change brings one repaint
// request and one signal.
void SplashSwitch::setKnob(double position)
{
    if (position == m_knob)
        return;
    m_knob = position;
    update();
    emit knobPositionChanged();
}

void SplashSwitch::hideEvent(QHideEvent* event)
{
    QAbstractButton::hideEvent(event);
    // Nobody sees the slide: land on the value.
    m_ticker->stop();
    m_slide = Tween();
    setKnob(m_on ? 1.0 : 0.0);
}

QRectF SplashSwitch::trackRect() const
{
    return QRectF(m_trackItem->rect().topLeft(), QSizeF(kTrackSize));
}

QRectF SplashSwitch::knobRect() const
{
    const QRectF track = trackRect();
    // The padding is taken off both sides, so the knob rests kKnobPadding from the left edge at 0
    // and equally far from the right edge at 1.
    const qreal travel = track.width() - kKnobDiameter - 2 * kKnobPadding;
    return {track.left() + kKnobPadding + travel * m_knob, track.top() + kKnobPadding,
            kKnobDiameter, kKnobDiameter};
}

FocusOutline::Shape SplashSwitch::focusOutline() const
{
    const QRectF track = trackRect();
    return {track, track.height() / 2};
}

QLinearGradient SplashSwitch::trackGradient() const
{
    return trackFill(trackRect(), m_knob);
}

QString SplashSwitch::accessibleValue() const
{
    return m_on ? QStringLiteral("On") : QStringLiteral("Off");
}

QSize SplashSwitch::sizeHint() const
{
    return layout()->totalSizeHint();
}

QSize SplashSwitch::minimumSizeHint() const
{
    return layout()->totalMinimumSize();
}

// Mouse presses count only on the track; the title beside it does not respond to them.
bool SplashSwitch::hitButton(const QPoint& pos) const
{
    return trackRect().contains(pos);
}

void SplashSwitch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    OneLineText::paint(p, QRectF(m_titleItem->rect()), Qt::AlignLeft, m_title, titleFont(),
                       VespBrand::text());

    if (isDown())
        p.setOpacity(kPressedOpacity);
    const QRectF track = trackRect();
    QPainterPath capsule;
    capsule.addRoundedRect(track, track.height() / 2, track.height() / 2);
    if (m_knob <= 0 || m_knob >= 1) {
        m_onTrack = QImage();
        p.fillPath(capsule, trackGradient());
    } else {
        // While the knob slides, the on track fades in over the off colour, which mixes the
        // two as the gradient does. Drawn as a gradient of the mixed colours, each frame would
        // leave a colour table in Qt's gradient cache for as long as the program runs.
        const qreal ratio = devicePixelRatioF();
        const QSize pixels = (track.size() * ratio).toSize();
        if (m_onTrack.size() != pixels || m_onTrack.devicePixelRatio() != ratio) {
            m_onTrack = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
            m_onTrack.setDevicePixelRatio(ratio);
            m_onTrack.fill(Qt::transparent);
            QPainter layer(&m_onTrack);
            layer.setRenderHint(QPainter::Antialiasing);
            layer.translate(-track.topLeft());
            layer.fillPath(capsule, trackFill(track, 1));
        }
        p.fillPath(capsule, VespBrand::border());
        p.setOpacity(p.opacity() * m_knob);
        p.drawImage(track.topLeft(), m_onTrack);
        p.setOpacity(isDown() ? kPressedOpacity : 1.0);
    }
    QPainterPath knob;
    knob.addEllipse(knobRect());
    p.fillPath(knob, QColor(Qt::white));
}

} // namespace vespera
