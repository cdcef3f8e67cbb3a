#include "BacklightKeyboardView.h"

#include "HighPeriodHistory.h"
#include "SimulatorCard.h"
#include "app/LevelText.h"
#include "engine/KeyboardBrightnessController.h"
#include "engine/mac/SubMinimumTechnique.h"
#include "platform/sim/SimulatedMac.h"
#include "ui/kit/ContinuousRoundedRect.h"
#include "ui/kit/GlowEffect.h"
#include "ui/kit/KeyCap.h"
#include "ui/kit/OneLineText.h"
#include "ui/kit/VespBrand.h"

#include <QHideEvent>
#include <QPaintEngine>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>
#include <cmath>

namespace vespera {

namespace {

using Kind = BacklightKeyboardView::KeyKind;
using Controller = KeyboardBrightnessController;

constexpr int kTotalPeriod = sim::SimulatedMac::kTotalPeriod;

QColor withOpacity(QColor c, double opacity)
{
    // Clamped because setAlphaF() accepts only 0 to 1.
    c.setAlphaF(static_cast<float>(std::clamp(opacity, 0.0, 1.0)));
    return c;
}

QString text(const char* s)
{
    return QString::fromUtf8(s);
}

qreal keyWidth(const BacklightKeyboardView::Key& key)
{
    return key.widthMultiplier * BacklightKeyboardView::kBaseKeyWidth;
}

// The sum of the keys and the gaps between them: n keys have n - 1 gaps. The row must not be
// empty, since size() is unsigned and 0 - 1 would wrap around.
qreal naturalRowWidth(const std::vector<BacklightKeyboardView::Key>& row)
{
    qreal width = 0;
    for (const auto& key : row)
        width += keyWidth(key);
    return width + BacklightKeyboardView::kKeySpacing * static_cast<qreal>(row.size() - 1);
}

QLinearGradient brandGradient(const QRectF& rect)
{
    QLinearGradient g(rect.topLeft(), rect.topRight());
    g.setColorAt(0, VespBrand::purple());
    g.setColorAt(1, VespBrand::cyan());
    return g;
}

} // namespace

// Maps a reading to a glow from 0 to 1 in two parts that meet at the knee. Up to the knee the glow
// rises in equal steps, above it with the logarithm. At kKneeHighPeriod both formulas give
// kKneeGlow, so there is no jump. Zero and below are dark, the total period and above are full.
double BacklightKeyboardView::glowForHighPeriod(int highPeriod)
{
    if (highPeriod <= 0)
        return 0;
    if (highPeriod >= kTotalPeriod)
        return 1;
    if (highPeriod <= kKneeHighPeriod) {
        // From 1 to the knee there are kKneeHighPeriod - 1 steps. The first unit therefore gets
        // exactly kFirstUnitGlow and the knee exactly kKneeGlow.
        const double step = (kKneeGlow - kFirstUnitGlow) / (kKneeHighPeriod - 1);
        return kFirstUnitGlow + step * (highPeriod - 1);
    }
    // The share of the way from knee to total, counted in ratios: 0 at the knee, 1 at the total,
    // and 0.5 where the reading is the geometric mean of both. Each doubling adds the same amount
    // of glow.
    const double above = std::log(static_cast<double>(highPeriod) / kKneeHighPeriod) /
                         std::log(static_cast<double>(kTotalPeriod) / kKneeHighPeriod);
    return kKneeGlow + (1 - kKneeGlow) * above;
}

// The layout is built on the first call and then shared, so the returned reference stays valid.
// Each row adds up to 14.5 key widths; the rows differ only in their number of gaps. keyRects()
// evens that out by widening the keys marked as stretching, so a changed row needs at least one
// such key to stay flush on the right.
const std::vector<std::vector<BacklightKeyboardView::Key>>& BacklightKeyboardView::rows()
{
    static const std::vector<std::vector<Key>> layout = [] {
        std::vector<std::vector<Key>> rows(5);
        // Thirteen single keys and a delete key of 1.5 make 14.5 widths with 13 gaps. The next row
        // has as many keys and gaps, and these two are the widest.
        const char* numbers[][2] = {{"`", "~"}, {"1", "!"}, {"2", "@"}, {"3", "#"}, {"4", "$"},
                                    {"5", "%"}, {"6", "^"}, {"7", "&"}, {"8", "*"}, {"9", "("},
                                    {"0", ")"}, {"-", "_"}, {"=", "+"}};
        for (const auto& n : numbers)
            rows[0].push_back({n[0], n[1], 1.0, Kind::character, false});
        rows[0].push_back({"delete", "", 1.5, Kind::trailingWord, true});

        rows[1].push_back({"tab", "", 1.5, Kind::word, true});
        for (const char* c : {"Q", "W", "E", "R", "T", "Y", "U", "I", "O", "P"})
            rows[1].push_back({c, "", 1.0, Kind::character, false});
        for (const auto& n : {std::pair{"[", "{"}, std::pair{"]", "}"}, std::pair{"\\", "|"}})
            rows[1].push_back({n.first, n.second, 1.0, Kind::character, false});

        // 1.75 + 9 + 2 + 1.75 is 14.5 again, but with 13 keys there is one gap less. The two outer
        // keys share that missing gap.
        rows[2].push_back({"caps lock", "", 1.75, Kind::word, true});
        for (const char* c : {"A", "S", "D", "F", "G", "H", "J", "K", "L"})
            rows[2].push_back({c, "", 1.0, Kind::character, false});
        for (const auto& n : {std::pair{";", ":"}, std::pair{"'", "\""}})
            rows[2].push_back({n.first, n.second, 1.0, Kind::character, false});
        rows[2].push_back({"return", "", 1.75, Kind::trailingWord, true});

        // Twelve keys leave the row two gaps short, so each shift key grows by one gap.
        rows[3].push_back({"shift", "\u21E7", 2.25, Kind::word, true});
        for (const char* c : {"Z", "X", "C", "V", "B", "N", "M"})
            rows[3].push_back({c, "", 1.0, Kind::character, false});
        for (const auto& n : {std::pair{",", "<"}, std::pair{".", ">"}, std::pair{"/", "?"}})
            rows[3].push_back({n.first, n.second, 1.0, Kind::character, false});
        rows[3].push_back({"shift", "\u21E7", 2.25, Kind::trailingWord, true});

        // Ten keys are four gaps short, and the blank key takes them all, as the only one here
        // that stretches. The arrow stack is one key in this list but becomes two rectangles in
        // keyRects().
        rows[4] = {
            {"fn", "", 1.0, Kind::word, false},
            {"control", "\u2303", 1.0, Kind::word, false},
            {"option", "\u2325", 1.0, Kind::word, false},
            {"command", "\u2318", 1.25, Kind::word, false},
            {"", "", 5.0, Kind::blank, true},
            {"command", "\u2318", 1.25, Kind::trailingWord, false},
            {"option", "\u2325", 1.0, Kind::trailingWord, false},
            {"\u25C0", "", 1.0, Kind::character, false},
            {"\u25B2", "\u25BC", 1.0, Kind::arrowStack, false},
            {"\u25B6", "", 1.0, Kind::character, false},
        };
        return rows;
    }();
    return layout;
}

// The widest row sets the width. Five rows have four gaps between them, hence count - 1.
QSizeF BacklightKeyboardView::keyboardSize()
{
    qreal widest = 0;
    for (const auto& row : rows())
        widest = std::max(widest, naturalRowWidth(row));
    const auto count = static_cast<qreal>(rows().size());
    return {widest, count * KeyCap::kHeight + (count - 1) * kRowSpacing};
}

// Lays the keys out row by row, centred in the bounds and never scaled to them. The result follows
// the order of rows(), except that the arrow stack gives two entries, upper half first: 63 keys
// make 64 rectangles. Whoever walks rows() beside this list has to move on by two at the stack.
std::vector<QRectF> BacklightKeyboardView::keyRects(const QRectF& bounds)
{
    std::vector<QRectF> rects;
    const QSizeF size = keyboardSize();
    const qreal left = bounds.center().x() - size.width() / 2;
    qreal y = bounds.center().y() - size.height() / 2;
    for (const auto& row : rows()) {
        const auto stretching =
            std::count_if(row.begin(), row.end(), [](const Key& k) { return k.stretches; });
        const qreal spare = size.width() - naturalRowWidth(row);
        // What the row lacks to the widest one, split evenly. A row without stretching keys keeps
        // its natural width, and the division by zero is avoided.
        const qreal extra = stretching > 0 ? spare / static_cast<qreal>(stretching) : 0;
        qreal x = left;
        for (const Key& key : row) {
            const qreal width = keyWidth(key) + (key.stretches ? extra : 0);
            if (key.kind == Kind::arrowStack) {
                // The two halves and the gap between them add up to the height of one key.
                const qreal half = (KeyCap::kHeight - kArrowGap) / 2;
                rects.emplace_back(x, y, width, half);
                rects.emplace_back(x, y + half + kArrowGap, width, half);
            } else {
                rects.emplace_back(x, y, width, KeyCap::kHeight);
            }
            x += width + kKeySpacing;
        }
        y += KeyCap::kHeight + kRowSpacing;
    }
    return rects;
}

BacklightKeyboardView::BacklightKeyboardView(HighPeriodHistory& history,
                                             KeyboardBrightnessController& controller,
                                             QWidget* parent)
    : QWidget(parent)
    , m_history(history)
    , m_controller(controller)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // Promises Qt that each paint covers every pixel, so nothing is erased first. The fill at the
    // start of paintBase() keeps that promise.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(&history, &HighPeriodHistory::sampled, this, &BacklightKeyboardView::refresh);
    connect(&history, &HighPeriodHistory::isSamplingChanged, this, &BacklightKeyboardView::refresh);
    // One loop can connect these signals because their member pointers share one type; a signal
    // with other parameters needs its own connect().
    for (auto signal : {&Controller::currentLevelChanged, &Controller::isActiveChanged,
                        &Controller::isIdleOffChanged, &Controller::isSuspendedForSleepChanged})
        connect(&controller, signal, this, &BacklightKeyboardView::refresh);
    // Fills the stored texts and the glow, so the first paint has values to show before any signal
    // arrives.
    refresh();
}

QString BacklightKeyboardView::levelText() const
{
    return LevelText::level(m_controller.currentLevel());
}

QString BacklightKeyboardView::detailText() const
{
    const int level = m_controller.currentLevel();
    const int target = m_history.latest().target;
    // A target of zero or less is put into words instead of being shown as a number.
    if (target <= 0)
        return QStringLiteral("Level %1 \u00B7 kept dark").arg(level);
    return QStringLiteral("Level %1 \u00B7 target %2").arg(level).arg(target);
}

QString BacklightKeyboardView::readingText() const
{
    // The value stored by refresh(), not the live sample, so the number painted matches the stored
    // glow.
    return QString::number(m_highPeriod);
}

// The first condition that holds wins, so the order matters. Sleep comes before inactivity, and
// both before the phase of the hold, which in turn hides the texts for fading and climbing. Only
// when no hold is running do the level and the sampling decide.
QString BacklightKeyboardView::statusText() const
{
    if (m_controller.isSuspendedForSleep())
        return QStringLiteral("Let go for sleep");
    if (m_controller.isIdleOff())
        return QStringLiteral("Dark for inactivity");
    switch (m_history.latest().phase) {
    case HighPeriodHistory::HoldPhase::up:
        return QStringLiteral("Holding the target \u00B7 slow fade up");
    case HighPeriodHistory::HoldPhase::down:
        return QStringLiteral("Holding the target \u00B7 slow fade down");
    case HighPeriodHistory::HoldPhase::none:
        break;
    }
    const int level = m_controller.currentLevel();
    // Inactive or at level zero, the keyboard is either still on its way down, which shows as
    // running sampling, or already off.
    if (!m_controller.isActive() || level <= 0)
        return m_history.isSampling() ? QStringLiteral("Fading dark") : QStringLiteral("Off");
    if (level <= Controller::kMaxSubMinimumLevel) {
        // The cast gives null for another kind of technique; the text about the waiting climb is
        // then skipped and the last command decides.
        const auto* technique = qobject_cast<const SubMinimumTechnique*>(&m_controller.technique());
        if (technique && technique->hasTransitionTimer())
            return QStringLiteral("Dark \u00B7 the climb starts in a moment");
        // There may be no command yet, so it is tested before its brightness is read. No command
        // and a brightness of zero both read as fading dark.
        const auto last = m_history.lastCommand();
        return last && last->brightness > 0 ? QStringLiteral("Climbing to the target")
                                            : QStringLiteral("Fading dark before the climb");
    }
    return m_history.isSampling() ? QStringLiteral("Fading to the level")
                                  : QStringLiteral("Steady at the level");
}

void BacklightKeyboardView::refresh()
{
    const int highPeriod = m_history.latest().highPeriod;
    const double glow = glowForHighPeriod(highPeriod);
    const QString status = statusText();
    const QString level = levelText();
    const QString detail = detailText();
    const bool glowChangedNow = glow != m_glow;
    // Only what changed is drawn again: the keys for a new glow, a line for a new text.
    QRegion dirty;
    if (glowChangedNow)
        dirty += layerRect();
    if (highPeriod != m_highPeriod)
        dirty += textArea(readingBox());
    if (status != m_status)
        dirty += textArea(statusBox());
    if (level != m_level || detail != m_detail)
        dirty += textArea(levelBox()) | textArea(detailBox());
    m_highPeriod = highPeriod;
    m_glow = glow;
    m_status = status;
    m_level = level;
    m_detail = detail;
    if (!dirty.isEmpty())
        update(dirty);
    // Dark keys need no lit layer.
    if (glow == 0)
        releaseLitLayer();
    if (glowChangedNow)
        emit glowChanged();
}

// The natural size at which the keys, the trackpad and both text areas fit without overlap.
// Rounded up, because rounding down could cut off part of a pixel.
QSize BacklightKeyboardView::sizeHint() const
{
    const QSizeF keys = keyboardSize();
    const qreal width = keys.width() + 2 * (kPadding + kWellInset);
    const qreal height = kPadding + kHeaderHeight + kHeaderSpacing + keys.height() +
                         2 * kWellInset + kTrackpadSpacing + kTrackpadHeight + kStatusSpacing +
                         kStatusHeight + kPadding;
    return {static_cast<int>(std::ceil(width)), static_cast<int>(std::ceil(height))};
}

QRectF BacklightKeyboardView::wellRect() const
{
    // The deck (well and trackpad) is centred in the room between header and status line.
    const QRectF inner = QRectF(rect()).adjusted(kPadding, kPadding, -kPadding, -kPadding);
    const qreal top = inner.top() + kHeaderHeight + kHeaderSpacing;
    const qreal bottom = inner.bottom() - kStatusHeight - kStatusSpacing;
    const QSizeF keys = keyboardSize();
    const QSizeF well(keys.width() + 2 * kWellInset, keys.height() + 2 * kWellInset);
    const qreal deckHeight = well.height() + kTrackpadSpacing + kTrackpadHeight;
    // With 300 of room and a deck of 260, the deck starts 20 below the top. If the room is too
    // small, the maximum holds it at the top, so it runs over downwards and not into the header.
    const qreal deckTop = top + std::max(0.0, (bottom - top - deckHeight) / 2);
    return {inner.center().x() - well.width() / 2, deckTop, well.width(), well.height()};
}

QRectF BacklightKeyboardView::keyboardRect() const
{
    // Takes away the inset that wellRect() added, so this is exactly keyboardSize() and the keys
    // fill it from edge to edge.
    return wellRect().adjusted(kWellInset, kWellInset, -kWellInset, -kWellInset);
}

QRectF BacklightKeyboardView::trackpadRect() const
{
    const QRectF well = wellRect();
    const qreal width = well.width() * kTrackpadWidthShare;
    return {well.center().x() - width / 2, well.bottom() + kTrackpadSpacing, width,
            kTrackpadHeight};
}

QRectF BacklightKeyboardView::innerRect() const
{
    return QRectF(rect()).adjusted(kPadding, kPadding, -kPadding, -kPadding);
}

QRectF BacklightKeyboardView::levelBox() const
{
    const QRectF inner = innerRect();
    // The upper line gets 4 more than half the header and the lower one 4 less. Together they are
    // still kHeaderHeight.
    return {inner.left(), inner.top(), inner.width() / 2, kHeaderHeight / 2 + 4};
}

QRectF BacklightKeyboardView::detailBox() const
{
    const QRectF inner = innerRect();
    return {inner.left(), levelBox().bottom(), inner.width() / 2, kHeaderHeight / 2 - 4};
}

QRectF BacklightKeyboardView::readingBox() const
{
    const QRectF inner = innerRect();
    // The right half of the header, as tall as the level's box, so both large texts stand in boxes
    // of the same height.
    return {inner.center().x(), inner.top(), inner.width() / 2, kHeaderHeight / 2 + 4};
}

QRectF BacklightKeyboardView::statusBox() const
{
    const QRectF inner = innerRect();
    return {inner.left(), inner.bottom() - kStatusHeight, inner.width(), kStatusHeight};
}

QRect BacklightKeyboardView::textArea(const QRectF& box) const
{
    // A glyph may reach a little past its box.
    return box.adjusted(-kTextBleed, -kTextBleed, kTextBleed, kTextBleed).toAlignedRect() & rect();
}

void BacklightKeyboardView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_layerRatio = 0; // the lit layer is drawn afresh at the new size
}

void BacklightKeyboardView::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // Unseen, the lit layer is only memory: the next paint draws it afresh.
    releaseLitLayer();
}

void BacklightKeyboardView::paintLegends(QPainter& painter, const QRectF& rect, const Key& key,
                                         const QColor& color) const
{
    // The vertical inset is half the horizontal one, which leaves more height for keys with two
    // lines.
    const QRectF inner =
        rect.adjusted(kLegendInset, kLegendInset / 2, -kLegendInset, -kLegendInset / 2);
    const QString legend = text(key.legend);
    const QString second = text(key.secondLegend);
    const QFont character = OneLineText::systemFont(kCharacterPixelSize, QFont::Medium);
    const QFont small = OneLineText::systemFont(kSecondLegendPixelSize, QFont::Medium);
    const QFont word = OneLineText::systemFont(kWordPixelSize, QFont::Medium);
    const qreal half = inner.height() / 2;
    switch (key.kind) {
    case Kind::character:
        // A single legend is drawn large in the middle. With two, each gets half the key in the
        // small font, the second legend on top: "!" above "1".
        if (second.isEmpty()) {
            OneLineText::paint(painter, inner, Qt::AlignHCenter, legend, character, color);
        } else {
            OneLineText::paint(painter, {inner.left(), inner.top(), inner.width(), half},
                               Qt::AlignHCenter, second, small, color);
            OneLineText::paint(painter, {inner.left(), inner.top() + half, inner.width(), half},
                               Qt::AlignHCenter, legend, small, color);
        }
        break;
    case Kind::word:
    case Kind::trailingWord: {
        // The word sits in the lower half at the key's outer side and the symbol in the upper half
        // at the opposite side. Left and right command keys thus mirror each other.
        const bool leading = key.kind == Kind::word;
        const Qt::Alignment wordSide = leading ? Qt::AlignLeft : Qt::AlignRight;
        const Qt::Alignment symbolSide = leading ? Qt::AlignRight : Qt::AlignLeft;
        OneLineText::paint(painter, {inner.left(), inner.top() + half, inner.width(), half},
                           wordSide, legend, word, color, 0.7);
        OneLineText::paint(painter, {inner.left(), inner.top(), inner.width(), half}, symbolSide,
                           second, small, color);
        break;
    }
    // Nothing to draw here: a blank key has no legend, and paintKeys() draws the arrows itself,
    // one in each half.
    case Kind::arrowStack:
    case Kind::blank:
        break;
    }
}

void BacklightKeyboardView::paintKeys(QPainter& painter, bool lit) const
{
    // The rectangles and rows() are walked side by side with one index, which moves on once for
    // each painted part. Both must keep the same order.
    const std::vector<QRectF> rects = keyRects(keyboardRect());
    const QFont arrow = OneLineText::systemFont(kWordPixelSize, QFont::Medium);
    const QColor legendColor =
        lit ? VespBrand::text() : withOpacity(VespBrand::mutedText(), kUnlitLegendOpacity);
    std::size_t index = 0;
    for (const auto& row : rows()) {
        for (const Key& key : row) {
            const int parts = key.kind == Kind::arrowStack ? 2 : 1;
            for (int part = 0; part < parts; ++part) {
                const QRectF r = rects[index++];
                // The multiplier comes from the final width, so a stretched key is passed on at
                // the size it really has and not at the one in the layout.
                const KeyCap cap(r.width() / kBaseKeyWidth, lit ? 1.0 : 0.0, kBaseKeyWidth);
                // The lit pass leaves out the face, which is already in the dark layer beneath.
                // Painting it again would put two faces on top of each other when the layers are
                // blended.
                if (lit) {
                    cap.paintGlowFill(painter, r);
                    cap.paintGlowEdge(painter, r);
                } else {
                    cap.paintFace(painter, r);
                }
                if (key.kind == Kind::arrowStack)
                    OneLineText::paint(painter, r, Qt::AlignHCenter,
                                       text(part == 0 ? key.legend : key.secondLegend), arrow,
                                       legendColor);
                else
                    paintLegends(painter, r, key, legendColor);
            }
        }
    }
}

QRect BacklightKeyboardView::layerRect() const
{
    // The deck's well with its outline, which reaches half a pixel past it.
    return wellRect().adjusted(-1, -1, 1, 1).toAlignedRect() & rect();
}

void BacklightKeyboardView::releaseLitLayer()
{
    m_litLayer = {};
    m_layerRatio = 0;
}

void BacklightKeyboardView::renderLitLayer(qreal devicePixelRatio)
{
    const QRect area = layerRect();
    const QSize pixels = (QSizeF(area.size()) * devicePixelRatio).toSize();
    auto layer = [&] {
        QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(devicePixelRatio);
        image.fill(Qt::transparent);
        return image;
    };
    // Drawn in the view's own coordinates.
    auto begin = [&](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.translate(-area.topLeft());
    };
    m_litLayer = layer();
    {
        QPainter p(&m_litLayer);
        begin(p);
        // The light that spills past the keys into the well.
        const std::vector<QRectF> rects = keyRects(keyboardRect());
        const QRectF spillBounds = keyboardRect().adjusted(
            -GlowEffect::reach(kSpillGlowRadius), -GlowEffect::reach(kSpillGlowRadius),
            GlowEffect::reach(kSpillGlowRadius), GlowEffect::reach(kSpillGlowRadius));
        p.save();
        p.setClipPath(ContinuousRoundedRect::path(wellRect(), kWellCornerRadius));
        GlowEffect::paintGlow(
            p, spillBounds, withOpacity(VespBrand::purple(), kSpillGlowOpacity), kSpillGlowRadius,
            [&](QPainter& lp) {
                for (const QRectF& r : rects)
                    lp.fillPath(ContinuousRoundedRect::path(r, KeyCap::kCornerRadius), Qt::white);
            });
        p.restore();
        paintKeys(p, true);
        // The legends shine a little past their strokes.
        QImage legends = layer();
        {
            QPainter lp(&legends);
            begin(lp);
            std::size_t index = 0;
            for (const auto& row : rows()) {
                for (const Key& key : row) {
                    const QRectF r = rects[index];
                    index += key.kind == Kind::arrowStack ? 2 : 1;
                    paintLegends(lp, r, key, VespBrand::cyan());
                }
            }
        }
        p.drawImage(QPointF(area.topLeft()),
                    GlowEffect::blurred(legends, kLegendGlowRadius * devicePixelRatio));
    }
    m_layerRatio = devicePixelRatio;
}

void BacklightKeyboardView::paintCard(QPainter& p, const QRect& area) const
{
    // Every pixel is painted, the window's background in the card's corners, so the
    // window beneath is not repainted with each change.
    p.fillRect(area, VespBrand::background());
    SimulatorCard::paint(p, rect());

    // The header's fixed words: the reading's unit and the whole period.
    const QFont detailFont = OneLineText::systemFont(kDetailPixelSize, QFont::Medium);
    const QRectF reading = readingBox();
    const QString ofTotal = QStringLiteral(" / %1").arg(kTotalPeriod);
    const qreal ofWidth = OneLineText::naturalSize(ofTotal, detailFont).width();
    const QRectF ofBox(reading.right() - ofWidth, reading.top() + 5, ofWidth, reading.height());
    OneLineText::paint(p, ofBox, Qt::AlignRight, ofTotal, detailFont, VespBrand::mutedText());
    const QRectF unitBox(reading.left(), detailBox().top(), reading.width(), detailBox().height());
    OneLineText::paint(p, unitBox, Qt::AlignRight, QStringLiteral("high-period"), detailFont,
                       VespBrand::mutedText());

    // The trackpad below the well.
    const QPainterPath trackpad =
        ContinuousRoundedRect::path(trackpadRect(), kTrackpadCornerRadius);
    p.fillPath(trackpad, VespBrand::background());
    p.strokePath(trackpad, QPen(VespBrand::border(), SimulatorCard::kBorderWidth));
}

void BacklightKeyboardView::paintDeck(QPainter& p) const
{
    // The keys' well, and the keys dark in it.
    const QPainterPath well = ContinuousRoundedRect::path(wellRect(), kWellCornerRadius);
    p.fillPath(well, VespBrand::background());
    p.strokePath(well, QPen(VespBrand::border(), SimulatorCard::kBorderWidth));
    paintKeys(p, false);
}

void BacklightKeyboardView::paintEvent(QPaintEvent* event)
{
    QPainter p(this);
    // The lit layer is drawn at the resolution of what is painted on, also when the view is
    // rendered into an image of its own, and only once the keys are lit.
    const QPaintDevice* target = p.paintEngine() ? p.paintEngine()->paintDevice() : nullptr;
    const qreal ratio = target ? target->devicePixelRatioF() : devicePixelRatioF();
    if (m_glow > 0 && ratio != m_layerRatio)
        renderLitLayer(ratio);
    p.setRenderHint(QPainter::Antialiasing);
    const QFont levelFont = OneLineText::systemFont(kLevelPixelSize, QFont::DemiBold);
    const QFont detailFont = OneLineText::systemFont(kDetailPixelSize, QFont::Medium);
    const QFont readingFont = OneLineText::systemFont(kReadingPixelSize, QFont::DemiBold);
    const QFont statusFont = OneLineText::systemFont(kStatusPixelSize, QFont::Medium);
    const QString ofTotal = QStringLiteral(" / %1").arg(kTotalPeriod);
    const qreal ofWidth = OneLineText::naturalSize(ofTotal, detailFont).width();
    const QRect keys = layerRect();
    const auto fromLayer = [&](const QRect& r) {
        return QRectF(QPointF(r.topLeft() - keys.topLeft()) * ratio, QSizeF(r.size()) * ratio);
    };
    // Rectangle by rectangle: the fixed drawing, then what changes over it.
    for (const QRect& dirty : event->region()) {
        p.setClipRect(dirty);
        paintCard(p, dirty);
        const QRect deck = dirty & keys;
        if (!deck.isEmpty())
            paintDeck(p);
        if (dirty.intersects(textArea(levelBox())) || dirty.intersects(textArea(detailBox()))) {
            const QRectF box = levelBox();
            const QRectF at = OneLineText::paintedRect(box, Qt::AlignLeft, m_level, levelFont);
            OneLineText::paint(p, box, Qt::AlignLeft, m_level, levelFont, brandGradient(at));
            OneLineText::paint(p, detailBox(), Qt::AlignLeft, m_detail, detailFont,
                               VespBrand::mutedText());
        }
        if (dirty.intersects(textArea(readingBox())))
            OneLineText::paint(p, readingBox().adjusted(0, 0, -ofWidth, 0), Qt::AlignRight,
                               readingText(), readingFont, VespBrand::text());
        // The keyboard: the lit layer blended in over the dark keys at the glow.
        if (m_glow > 0 && !deck.isEmpty()) {
            p.setOpacity(m_glow);
            p.drawImage(deck, m_litLayer, fromLayer(deck));
            p.setOpacity(1);
        }
        if (dirty.intersects(textArea(statusBox())))
            OneLineText::paint(p, statusBox(), Qt::AlignHCenter, m_status, statusFont,
                               VespBrand::lightPurple());
    }
}

} // namespace vespera
