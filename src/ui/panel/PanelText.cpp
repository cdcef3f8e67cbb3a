/*
 * Paints a text label that can switch instantly, cross-fade or roll to new content. setContent()
 * keeps the outgoing text and colour, records the kind of change and drives the transition;
 * paintEvent() then draws both states according to its progress. Layout always follows the new
 * text, even while the old one is still fading. Word wrap changes the size policy, the size hints'
 * minimum and the way the text is drawn.
 */
#include "PanelText.h"

#include "ui/kit/AccessibleRole.h"

#include <QEvent>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>

namespace vespera {

namespace {
// How far, as a share of the line height, a rolling value travels.
constexpr double kRollDistance = 0.6;
// Tall enough to leave room for many lines when wrapped text is measured.
constexpr int kWrapProbeHeight = 10000;
} // namespace

PanelText::PanelText(const QString& text, const QFont& font, PanelColor color, QWidget* parent)
    : QWidget(parent)
    , m_current{text, color}
    , m_previous{text, color}
    , m_transition(new PanelTransition(*this))
{
    setFont(font);
    AccessibleRole::markStaticText(this);
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void PanelText::setContent(const QString& text, PanelColor color, Change change,
                           const AnimationCurve& curve)
{
    if (text == m_current.text && color == m_current.color)
        return;
    const bool textDiffers = text != m_current.text;
    // Saved before the overwrite, since paintEvent() fades out from this state.
    m_previous = m_current;
    m_current = {text, color};
    // Kept because paintEvent() needs the kind of change on every frame, long after this call has
    // returned.
    m_change = change;
    if (change == Change::Instant)
        m_transition->finish();
    else
        m_transition->start(curve);
    // A colour change alters neither the accessible name nor the size, so it skips the layout pass
    // and the signal. Listeners to textChanged() already see the new text.
    if (textDiffers) {
        setAccessibleName(text);
        updateGeometry();
        emit textChanged();
    }
    update();
}

void PanelText::setText(const QString& text, Change change, const AnimationCurve& curve)
{
    setContent(text, m_current.color, change, curve);
}

void PanelText::setWordWrap(bool wrap)
{
    if (wrap == m_wordWrap)
        return;
    m_wordWrap = wrap;
    QSizePolicy policy = sizePolicy();
    // A fixed height would cap wrapped text at the one line of its size hint.
    policy.setVerticalPolicy(wrap ? QSizePolicy::Minimum : QSizePolicy::Fixed);
    // Layouts consult heightForWidth() only when the policy carries this flag.
    policy.setHeightForWidth(wrap);
    setSizePolicy(policy);
    updateGeometry();
}

QSize PanelText::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // Rounded up to whole pixels: an advance of 57.3 asks for 58. Even wrapped text reports its
    // single-line size here.
    return {static_cast<int>(std::ceil(metrics.horizontalAdvance(m_current.text))),
            static_cast<int>(std::ceil(metrics.height()))};
}

QSize PanelText::minimumSizeHint() const
{
    const QFontMetrics metrics(font());
    if (m_wordWrap)
        return {0, metrics.height()};
    // Unwrapped text may be elided, down to its first character and the ellipsis.
    return {std::min(sizeHint().width(), metrics.horizontalAdvance(u'…') * 3), metrics.height()};
}

int PanelText::heightForWidth(int width) const
{
    const QFontMetrics metrics(font());
    if (!m_wordWrap)
        return metrics.height();
    // Measures the wrapped lines in a box of the given width, held to at least 1 so that a zero or
    // negative width still gives a usable rectangle.
    return metrics
        .boundingRect(QRect(0, 0, std::max(width, 1), kWrapProbeHeight), Qt::TextWordWrap,
                      m_current.text)
        .height();
}

void PanelText::paintState(QPainter& painter, const State& state, double opacity, double dy) const
{
    // Skips a layer that would be invisible, such as the incoming text at t = 0.
    if (opacity <= 0.0 || state.text.isEmpty())
        return;
    painter.setOpacity(opacity);
    painter.setPen(resolve(state.color, palette()));
    const QRectF box = QRectF(rect()).translated(0, dy);
    if (m_wordWrap) {
        painter.drawText(box, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextDontClip,
                         state.text);
        return;
    }
    // Cut only text that does not fit its own natural width; glyphs rendered for a finer
    // pixel ratio may run a little wider and are drawn whole.
    const QFontMetricsF metrics(font());
    // Rounds the same way as sizeHint(), so a label given exactly its hinted width is not elided:
    // 57.3 becomes 58, which fits in 58.
    const bool fits = std::ceil(metrics.horizontalAdvance(state.text)) <= width();
    const QString shown =
        fits ? state.text : metrics.elidedText(state.text, Qt::ElideRight, width());
    painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip, shown);
}

void PanelText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font());
    const double t = m_transition->progress();
    if (t >= 1.0) {
        paintState(painter, m_current, 1.0, 0.0);
        return;
    }
    // The text is drawn with TextDontClip, so without this a rolling value would spill outside the
    // widget. The settled state above is left unclipped.
    painter.setClipRect(rect());
    if (m_change == Change::NumericRoll) {
        const double travel = fontMetrics().height() * kRollDistance;
        // The old value leaves upwards while the new one rises from below. With a line height of
        // 20 the travel is 12, so at t = 0.25 the old text sits 3 above its place and the new one
        // 9 below.
        paintState(painter, m_previous, 1.0 - t, -t * travel);
        paintState(painter, m_current, t, (1.0 - t) * travel);
    } else {
        // Both layers stay in place, so a change of colour alone shows as a blend of the same
        // text.
        paintState(painter, m_previous, 1.0 - t, 0.0);
        paintState(painter, m_current, t, 0.0);
    }
}

void PanelText::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        update();
    // A font changes the measured size as well as the look; a palette needs only the repaint.
    if (event->type() == QEvent::FontChange)
        updateGeometry();
    QWidget::changeEvent(event);
}

} // namespace vespera
