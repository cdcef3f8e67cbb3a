/*
 * Lays text out line by line with QTextLayout, either to measure it or to draw it. layOut() hands
 * each line to a callback: measure() passes one that does nothing, paint() one that aligns and
 * draws, so both break lines alike at the same width. The widget's size hints go through measure()
 * and its paintEvent() through paint(), using the same stored text, font, spacing and wrap flag.
 */
#include "BrandText.h"

#include "ui/kit/AccessibleRole.h"

#include <QPainter>
#include <QStringList>
#include <QTextLayout>
#include <cmath>
#include <limits>

namespace vespera {

namespace {

// Lays out every paragraph of `text` in `width` and calls `place` for each line with the
// top of its line box; answers the widest line and the total height.
template <typename Place>
QSizeF layOut(const QString& text, const QFont& font, qreal lineSpacing, qreal width, bool wrap,
              Place place)
{
    // A negative width, or wrapping turned off, leaves lines practically unbounded. Zero is a real
    // limit, which minimumSizeHint() relies on.
    const qreal limit = wrap && width >= 0 ? width : std::numeric_limits<qreal>::max() / 4;
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::NoWrap);
    option.setUseDesignMetrics(true);
    qreal y = 0;
    qreal widest = 0;
    bool first = true;
    const QStringList paragraphs = text.split(QLatin1Char('\n'));
    // Every paragraph gets its own layout, since QTextLayout does not break at a newline
    // character. An empty paragraph still yields one line and so keeps its height.
    for (const QString& paragraph : paragraphs) {
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
            line.setLineWidth(limit);
        layout.endLayout();
        for (int i = 0; i < layout.lineCount(); ++i) {
            QTextLine line = layout.lineAt(i);
            // Spacing goes between lines, across paragraphs too, but not before the first: three
            // lines of height 20 with spacing 4 make 68.
            if (!first)
                y += lineSpacing;
            first = false;
            place(line, y);
            y += line.height();
            widest = std::max(widest, line.naturalTextWidth());
        }
    }
    return {widest, y};
}

} // namespace

BrandText::BrandText(const QString& text, const QFont& font, const QBrush& brush, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_font(font)
    , m_brush(brush)
{
    setAttribute(Qt::WA_TranslucentBackground);
    AccessibleRole::markStaticText(this);
    setAccessibleName(text);
    updatePolicy();
}

void BrandText::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    // Makes the layout ask for the sizes again; update() alone would repaint the new text in the
    // old rectangle.
    updateGeometry();
    update();
    emit textChanged();
}

void BrandText::setLineAlignment(Qt::Alignment alignment)
{
    // Vertical flags are dropped because paint() starts at the top of its rectangle. Alignment
    // does not change the size, so a repaint is enough.
    m_alignment = alignment & Qt::AlignHorizontal_Mask;
    update();
}

void BrandText::setLineSpacing(qreal spacing)
{
    m_lineSpacing = std::max(spacing, 0.0);
    updateGeometry();
    update();
}

void BrandText::setWordWrap(bool wrap)
{
    m_wordWrap = wrap;
    updatePolicy();
    updateGeometry();
    update();
}

void BrandText::updatePolicy()
{
    if (m_wordWrap) {
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // Wrapped text grows taller as it gets narrower, so the layout has to ask heightForWidth()
        // for the width it grants.
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    } else {
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }
}

QSizeF BrandText::measure(const QString& text, const QFont& font, qreal lineSpacing, qreal width,
                          bool wrap)
{
    return layOut(text, font, lineSpacing, width, wrap, [](QTextLine&, qreal) {});
}

void BrandText::paint(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
                      const QBrush& brush, Qt::Alignment alignment, qreal lineSpacing, bool wrap)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setPen(QPen(brush, 0));
    painter.setFont(font);
    layOut(text, font, lineSpacing, rect.width(), wrap, [&](QTextLine& line, qreal y) {
        const qreal w = line.naturalTextWidth();
        qreal x = rect.left();
        if (alignment & Qt::AlignHCenter)
            x += (rect.width() - w) / 2;
        else if (alignment & Qt::AlignRight)
            x += rect.width() - w;
        // draw() adds the line's own position to the point it is given, so that position is
        // subtracted first.
        line.draw(&painter, QPointF(x - line.x(), rect.top() + y - line.y()));
    });
    painter.restore();
}

QSize BrandText::sizeHint() const
{
    // Measured without wrapping, so the preferred width is that of the longest paragraph.
    const QSizeF natural = measure(m_text, m_font, m_lineSpacing, -1, false);
    const int width = static_cast<int>(std::ceil(natural.width()));
    if (!m_wordWrap)
        return {width, static_cast<int>(std::ceil(natural.height()))};
    return {width, heightForWidth(width)};
}

QSize BrandText::minimumSizeHint() const
{
    if (!m_wordWrap)
        return sizeHint();
    // As narrow as the widest word.
    const QSizeF narrow = measure(m_text, m_font, m_lineSpacing, 0, true);
    const int width = static_cast<int>(std::ceil(narrow.width()));
    // Measured anew, because at the widest word's width some short words can share a line that
    // width 0 would have split.
    return {width, heightForWidth(width)};
}

int BrandText::heightForWidth(int width) const
{
    const QSizeF s = measure(m_text, m_font, m_lineSpacing, width, m_wordWrap);
    return static_cast<int>(std::ceil(s.height()));
}

void BrandText::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    paint(p, QRectF(rect()), m_text, m_font, m_brush, m_alignment, m_lineSpacing, m_wordWrap);
}

} // namespace vespera
