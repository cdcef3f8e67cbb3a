#pragma once

#include <QImage>
#include <QRectF>
#include <QWidget>
#include <vector>

namespace vespera {

// Three rows of keys whose backlight glow dims from full, through a dim level, to a very
// dim level and back, over and over. The glow is one value shared by every key; it is a
// pure function of the time since the cycle started, so the owner moves it on with the
// frames it draws anyway (setElapsed) and it costs nothing while nobody looks.
//
// The faces, the glow fills and the blurred glow edges of all keys are drawn once per size
// into three layers; since each glow layer's opacity scales linearly with the glow, a frame
// is the face layer and the two glow layers drawn at the glow as opacity, over the keys'
// area only.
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
    // What a change of the glow repaints: the keys and the blur around their edges.
    QRect keysArea() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void glowPhaseChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void renderLayers(qreal devicePixelRatio);

    double m_glowPhase = kFullGlow;
    QImage m_faces;
    // At full glow.
    QImage m_fills;
    QImage m_edges;
};

} // namespace vespera
