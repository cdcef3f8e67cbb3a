#pragma once

#include <QImage>
#include <QPointF>
#include <QWidget>

namespace vespera {

// The settings window's backdrop: the brand background with a purple and a cyan glow
// near the top-leading corner. It fills the whole window, title bar included; the glows
// stay where they are when the window is larger.
class SettingsBackground : public QWidget {
    Q_OBJECT

public:
    struct Glow {
        QPointF centre; // from the top-leading corner
        qreal diameter;
        quint32 rgb;
        qreal opacity;
    };
    static constexpr qreal kBlurRadius = 70.0;
    static constexpr Glow kPurpleGlow{{90, 40}, 260, 0x7C5CFC, 0.22};
    static constexpr Glow kCyanGlow{{230, 0}, 220, 0x00D4FF, 0.12};

    explicit SettingsBackground(QWidget* parent = nullptr);

    // Draws the backdrop into `rect` (its top-leading corner is the glows' origin).
    void paint(QPainter& painter, const QRectF& rect);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // A blurred circle is the same at every window size, so it is made once per
    // resolution.
    const QImage& glowImage(const Glow& glow, QImage& cache, qreal dpr);

    QImage m_purple;
    QImage m_cyan;
    qreal m_cacheScale = 0;
};

} // namespace vespera
