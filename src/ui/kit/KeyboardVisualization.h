#pragma once

#include <QHash>
#include <QImage>
#include <QRectF>
#include <QWidget>
#include <vector>

class QVariantAnimation;

namespace vespera {

// Three rows of keys whose backlight glow dims from full, through a dim level, to a very
// dim level and back, over and over. The glow is one value shared by every key; it is a
// pure function of the time since the cycle started, so it can be checked at any moment.
// The cycle runs only while the drawing is shown.
class KeyboardVisualization : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double glowPhase READ glowPhase NOTIFY glowPhaseChanged)

public:
    static constexpr qreal kBaseKeyWidth = 30.0;
    static constexpr qreal kRowSpacing = 4.0;
    static constexpr qreal kKeySpacing = 3.0;

    static constexpr double kFullGlow = 1.0;
    static constexpr double kDimGlow = 0.4;
    static constexpr double kVeryDimGlow = 0.12;
    static constexpr double kCycleSeconds = 6.2;

    // Key-width multipliers, top row first.
    static const std::vector<std::vector<double>>& rows();
    static qreal rowWidth(std::size_t row);
    // The drawing without the glow's spill: the widest row by the three rows' height.
    static QSizeF drawingSize();
    // Where every key lies, row by row, with the drawing centred in bounds.
    static std::vector<QRectF> keyRects(const QRectF& bounds);

    // The glow `seconds` after the cycle started; it repeats every kCycleSeconds.
    static double glowPhaseAt(double seconds);

    explicit KeyboardVisualization(QWidget* parent = nullptr);
    ~KeyboardVisualization() override;

    double glowPhase() const { return m_glowPhase; }
    // Moves the cycle to `seconds` after its start.
    void setElapsed(double seconds);
    bool isAnimating() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void glowPhaseChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    const QImage& edgeAtFullGlow(qreal keyWidth, qreal devicePixelRatio);

    double m_glowPhase = kFullGlow;
    QVariantAnimation* m_cycle;
    // The blurred glow edge of one key at full intensity, per key width; drawn at the
    // current glow as opacity, since the edge's opacity scales linearly with it.
    QHash<int, QImage> m_edgeCache;
    qreal m_cacheRatio = 0;
};

} // namespace vespera
