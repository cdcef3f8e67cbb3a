#include "Symbols.h"

#include <QHash>
#include <QPainter>
#include <QPainterPathStroker>
#include <QRawFont>
#include <QResource>
#include <QTransform>
#include <QtGlobal>
#include <algorithm>
#include <cmath>
#include <mutex>
#include <numbers>
#include <utility>

namespace vespera {

namespace {

// Built into the program (Material Icons, from the Debian font package at build time).
constexpr const char* kIconFontPath = ":/vespera/fonts/MaterialIcons-Regular.ttf";
// The icon font draws on a 24-unit grid; its glyphs stay within one unit of the edge, so
// that inset square is what gets fitted to a symbol's box.
constexpr qreal kGlyphPixelSize = 240.0;
constexpr qreal kGlyphInset = kGlyphPixelSize / 24.0;
// A symbol set at a point size stands a little taller than the size, as system symbols do.
constexpr qreal kSymbolScale = 1.2;
// How much a heavier weight widens every line, on each side, in units of the symbol's box.
constexpr qreal kMediumExtra = 0.01;
constexpr qreal kSemiboldExtra = 0.02;

// All shapes below are drawn in the unit square, y pointing down. Boolean operations
// flatten curves with a fixed tolerance, so they run on a finely scaled copy. The drawn
// shapes are built from circles, stars and short strokes at the requested weight (every
// line `extra` wider on each side), never by stroking a flattened outline, which would
// make the boolean operations very slow.
constexpr qreal kFine = 1000.0;

QPainterPath fine(const QPainterPath& p)
{
    return QTransform::fromScale(kFine, kFine).map(p);
}

QPainterPath unit(const QPainterPath& p)
{
    return QTransform::fromScale(1 / kFine, 1 / kFine).map(p);
}

QPainterPath unite(const QPainterPath& a, const QPainterPath& b)
{
    return unit(fine(a).united(fine(b)));
}

QPainterPath subtract(const QPainterPath& a, const QPainterPath& b)
{
    return unit(fine(a).subtracted(fine(b)));
}

QPainterPath disc(const QPointF& c, qreal r)
{
    QPainterPath p;
    if (r > 0)
        p.addEllipse(c, r, r);
    return p;
}

// The area covered by a pen of `width` along `line`.
QPainterPath stroked(const QPainterPath& line, qreal width, Qt::PenCapStyle cap = Qt::RoundCap,
                     Qt::PenJoinStyle join = Qt::RoundJoin)
{
    QPainterPathStroker stroker;
    stroker.setWidth(width * kFine);
    stroker.setJoinStyle(join);
    stroker.setCapStyle(cap);
    return unit(stroker.createStroke(fine(line)));
}

// Crescent of a moon: a disc with a bite taken from its upper right.
constexpr qreal kBiteRadius = 0.40;   // of the unit disc's diameter
constexpr qreal kBiteDistance = 0.42; // centre to centre, along the diagonal
constexpr qreal kHollowLine = 0.10;   // outline width of the hollow moon

struct Crescent {
    QPointF centre;
    qreal radius;
    QPointF biteCentre;
    qreal biteRadius;

    explicit Crescent(const QRectF& box)
        : centre(box.center())
        , radius(box.width() / 2)
        , biteCentre(box.center() + QPointF(1, -1) * (kBiteDistance * box.width() / std::sqrt(2.0)))
        , biteRadius(kBiteRadius * box.width())
    {}
    // Grown (or, for negative d, shrunk) by d all round.
    QPainterPath shape(qreal d) const
    {
        return subtract(disc(centre, radius + d), disc(biteCentre, biteRadius - d));
    }
};

QPainterPath crescent(const QRectF& box, qreal extra)
{
    return Crescent(box).shape(extra);
}

// The crescent's outline, drawn inside its edge.
QPainterPath hollowCrescent(const QRectF& box, qreal line, qreal extra)
{
    const Crescent moon(box);
    return subtract(moon.shape(extra), moon.shape(extra - line - 2 * extra));
}

// Four-pointed star with concave sides.
QPainterPath star(const QPointF& c, qreal r, qreal extra)
{
    r += 2 * extra;
    const qreal k = 0.16 * r + extra;
    QPainterPath p;
    p.moveTo(c.x(), c.y() - r);
    p.quadTo(c.x() + k, c.y() - k, c.x() + r, c.y());
    p.quadTo(c.x() + k, c.y() + k, c.x(), c.y() + r);
    p.quadTo(c.x() - k, c.y() + k, c.x() - r, c.y());
    p.quadTo(c.x() - k, c.y() - k, c.x(), c.y() - r);
    p.closeSubpath();
    return p;
}

// A letter Z as one polygon: two bars joined by a diagonal of about the same thickness.
QPainterPath letterZ(const QRectF& box, qreal line)
{
    const qreal x = box.left();
    const qreal y = box.top();
    const qreal w = box.width();
    const qreal h = box.height();
    const qreal d = 1.6 * line; // the diagonal's horizontal width
    QPainterPath z;
    z.moveTo(x, y);
    z.lineTo(x + w, y);
    z.lineTo(x + w, y + line);
    z.lineTo(x + d, y + h - line);
    z.lineTo(x + w, y + h - line);
    z.lineTo(x + w, y + h);
    z.lineTo(x, y + h);
    z.lineTo(x, y + h - line);
    z.lineTo(x + w - d, y + line);
    z.lineTo(x, y + line);
    z.closeSubpath();
    return z;
}

const QRectF kMoonCorner(0.0, 0.2, 0.8, 0.8);

QPainterPath moonStars(bool filled, qreal extra)
{
    QPainterPath p = filled ? crescent(kMoonCorner, extra)
                            : hollowCrescent(kMoonCorner, kHollowLine * 0.9, extra);
    p = unite(p, star({0.80, 0.20}, 0.17, extra));
    p = unite(p, star({0.55, 0.08}, 0.08, extra));
    return p;
}

QPainterPath moonZzz(qreal extra)
{
    QPainterPath p = crescent(QRectF(0.0, 0.26, 0.74, 0.74), extra);
    p = unite(p, letterZ(QRectF(0.66, 0.0, 0.32, 0.28).adjusted(-extra, -extra, extra, extra),
                         0.075 + 2 * extra));
    p = unite(p, letterZ(QRectF(0.42, 0.06, 0.2, 0.17).adjusted(-extra, -extra, extra, extra),
                         0.06 + 2 * extra));
    return p;
}

QPainterPath sparkles(qreal extra)
{
    QPainterPath p = star({0.42, 0.58}, 0.40, extra);
    p = unite(p, star({0.82, 0.20}, 0.18, extra));
    p = unite(p, star({0.16, 0.14}, 0.12, extra));
    return p;
}

// Sun with dots for rays (dim) or with long rays (bright).
QPainterPath light(bool bright, qreal extra)
{
    const QPointF c(0.5, 0.5);
    QPainterPath p = disc(c, (bright ? 0.20 : 0.17) + extra);
    QPainterPath rays;
    for (int i = 0; i < 8; ++i) {
        const qreal a = i * std::numbers::pi / 4;
        const QPointF dir(std::cos(a), std::sin(a));
        if (bright) {
            QPainterPath ray;
            ray.moveTo(c + dir * 0.33);
            ray.lineTo(c + dir * 0.455);
            p = unite(p, stroked(ray, 0.09 + 2 * extra));
        } else {
            p = unite(p, disc(c + dir * 0.38, 0.055 + extra));
        }
    }
    return p;
}

QPainterPath arrowDownLines()
{
    QPainterPath a;
    a.moveTo(0.5, 0.26);
    a.lineTo(0.5, 0.72);
    a.moveTo(0.31, 0.53);
    a.lineTo(0.5, 0.72);
    a.lineTo(0.69, 0.53);
    return a;
}

QPainterPath arrowDown(qreal width)
{
    return stroked(arrowDownLines(), width);
}

constexpr qreal kArrowLine = 0.09;

QPainterPath arrowDownCircle(bool filled, qreal extra)
{
    const QPointF c(0.5, 0.5);
    if (filled)
        return subtract(disc(c, 0.5 + extra), arrowDown(kArrowLine - 2 * extra));
    // Ring and arrow share one line width, so one stroke covers both: uniting a stroked
    // arrow with a ring takes seconds at the heavier weights.
    QPainterPath lines = arrowDownLines();
    lines.addEllipse(c, 0.5 - kArrowLine / 2, 0.5 - kArrowLine / 2);
    return stroked(lines, kArrowLine + 2 * extra);
}

// Symbols taken from the icon font, by the font's public codepoints. The build keeps only
// the glyphs listed here, one entry to a line, in the font it builds into the program.
struct GlyphEntry {
    const char* name;
    char32_t codepoint;
};
constexpr GlyphEntry kGlyphs[] = {
    {"eye", 0xe8f4},                         // visibility
    {"power", 0xe8ac},                       // power_settings_new
    {"gearshape", 0xe8b8},                   // settings
    {"minus", 0xe15b},                       // remove
    {"plus", 0xe145},                        // add
    {"arrow.triangle.2.circlepath", 0xe627}, // sync
    {"info.circle", 0xe88f},                 // info_outline
    {"questionmark.circle", 0xe8fd},         // help_outline
    {"slider.horizontal.3", 0xe429},         // tune
    {"ladybug", 0xe868},                     // bug_report
    {"doc.text.magnifyingglass", 0xe880},    // find_in_page
    {"checkmark", 0xe5ca},                   // check
};

// Symbols drawn here; each takes the extra line width of its weight.
struct DrawnEntry {
    const char* name;
    QPainterPath (*make)(qreal extra);
};
const DrawnEntry kDrawn[] = {
    {"moon.fill", [](qreal e) { return crescent(QRectF(0, 0, 1, 1), e); }},
    {"moon", [](qreal e) { return hollowCrescent(QRectF(0, 0, 1, 1), kHollowLine, e); }},
    {"moon.stars", [](qreal e) { return moonStars(false, e); }},
    {"moon.stars.fill", [](qreal e) { return moonStars(true, e); }},
    {"moon.zzz.fill", [](qreal e) { return moonZzz(e); }},
    {"sparkles", [](qreal e) { return sparkles(e); }},
    {"light.min", [](qreal e) { return light(false, e); }},
    {"light.max", [](qreal e) { return light(true, e); }},
    {"arrow.down.circle", [](qreal e) { return arrowDownCircle(false, e); }},
    {"arrow.down.circle.fill", [](qreal e) { return arrowDownCircle(true, e); }},
};

// The icon font, read straight from the program's resources (no copy when they hold it
// uncompressed).
QByteArray iconFontData()
{
    const QResource resource(QString::fromLatin1(kIconFontPath));
    if (!resource.isValid())
        return {};
    if (resource.compressionAlgorithm() != QResource::NoCompression)
        return resource.uncompressedData();
    return QByteArray::fromRawData(reinterpret_cast<const char*>(resource.data()),
                                   static_cast<qsizetype>(resource.size()));
}

// The font is opened for the outline and closed again: the outlines are kept (unitPath),
// and a font registered with the application would stay resident, with its engine, for
// good.
QPainterPath glyphPath(char32_t codepoint)
{
    const QRawFont font(iconFontData(), kGlyphPixelSize);
    if (!font.isValid()) {
        // Called under unitPath's lock.
        static bool warned = false;
        if (!warned)
            qWarning("Symbol font could not be loaded from %s; font symbols will not be drawn",
                     kIconFontPath);
        warned = true;
        return {};
    }
    // A missing glyph stays missing rather than come from another font.
    if (!font.supportsCharacter(codepoint))
        return {};
    const QList<quint32> glyphs = font.glyphIndexesForString(QString::fromUcs4(&codepoint, 1));
    if (glyphs.size() != 1)
        return {};
    QPainterPath p = font.pathForGlyph(glyphs.first());
    p.setFillRule(Qt::WindingFill);
    const qreal span = kGlyphPixelSize - 2 * kGlyphInset;
    QTransform toUnit;
    toUnit.scale(1 / span, 1 / span);
    toUnit.translate(-kGlyphInset, -kGlyphInset + font.ascent());
    return toUnit.map(p);
}

qreal extraFor(Symbols::Weight weight)
{
    switch (weight) {
    case Symbols::Weight::Regular:
        return 0;
    case Symbols::Weight::Medium:
        return kMediumExtra;
    case Symbols::Weight::Semibold:
        return kSemiboldExtra;
    }
    return 0;
}

QPainterPath makeUnitPath(const QString& name, Symbols::Weight weight)
{
    const qreal extra = extraFor(weight);
    for (const GlyphEntry& g : kGlyphs) {
        if (name != QLatin1String(g.name))
            continue;
        const QPainterPath glyph = glyphPath(g.codepoint);
        if (glyph.isEmpty() || extra <= 0)
            return glyph;
        return unite(glyph, stroked(glyph, 2 * extra));
    }
    for (const DrawnEntry& d : kDrawn) {
        if (name == QLatin1String(d.name))
            return d.make(extra);
    }
    return {};
}

// Outlines in the unit square, built once per name and weight: views draw them on every
// frame, and the boolean operations behind them are not free. Kept only while drawing goes
// on: released (releaseOutlines) once the windows are gone.
struct OutlineCache {
    std::mutex mutex;
    QHash<QString, QPainterPath> outlines;
};

OutlineCache& outlineCache()
{
    static OutlineCache cache;
    return cache;
}

QPainterPath unitPath(const QString& name, Symbols::Weight weight)
{
    OutlineCache& cache = outlineCache();
    const QString key = name + QLatin1Char('/') + QString::number(static_cast<int>(weight));
    const std::lock_guard lock(cache.mutex);
    const auto found = cache.outlines.constFind(key);
    if (found != cache.outlines.constEnd())
        return *found;
    const QPainterPath p = makeUnitPath(name, weight);
    cache.outlines.insert(key, p);
    return p;
}

} // namespace

void Symbols::releaseOutlines()
{
    OutlineCache& cache = outlineCache();
    const std::lock_guard lock(cache.mutex);
    cache.outlines = {};
}

QStringList Symbols::names()
{
    QStringList all;
    for (const GlyphEntry& g : kGlyphs)
        all << QString::fromLatin1(g.name);
    for (const DrawnEntry& d : kDrawn)
        all << QString::fromLatin1(d.name);
    return all;
}

bool Symbols::contains(const QString& name)
{
    return names().contains(name);
}

QSizeF Symbols::size(const QString& name, qreal pointSize)
{
    if (!contains(name) || pointSize <= 0)
        return {};
    return {pointSize * kSymbolScale, pointSize * kSymbolScale};
}

QPainterPath Symbols::path(const QString& name, const QRectF& box, Weight weight)
{
    if (box.isEmpty())
        return {};
    const QPainterPath unit = unitPath(name, weight);
    if (unit.isEmpty())
        return {};
    const qreal side = std::min(box.width(), box.height());
    QTransform t;
    t.translate(box.center().x() - side / 2, box.center().y() - side / 2);
    t.scale(side, side);
    return t.map(unit);
}

QPainterPath Symbols::path(const QString& name, const QPointF& center, qreal pointSize,
                           Weight weight)
{
    const QSizeF s = size(name, pointSize);
    if (s.isEmpty())
        return {};
    return path(name, QRectF(center - QPointF(s.width() / 2, s.height() / 2), s), weight);
}

void Symbols::paint(QPainter& painter, const QString& name, const QRectF& box, const QBrush& brush,
                    Weight weight)
{
    const QPainterPath p = path(name, box, weight);
    if (p.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(p, brush);
    painter.restore();
}

void Symbols::paint(QPainter& painter, const QString& name, const QPointF& center, qreal pointSize,
                    const QBrush& brush, Weight weight)
{
    const QSizeF s = size(name, pointSize);
    if (s.isEmpty())
        return;
    paint(painter, name, QRectF(center - QPointF(s.width() / 2, s.height() / 2), s), brush, weight);
}

} // namespace vespera
