#pragma once

#include <QImage>
#include <QMargins>
#include <QString>
#include <QWidget>

namespace vespera {

// The product name on the first onboarding page: bold, filled with the brand gradient, over
// a blurred copy of itself whose opacity can pulse. The blurred copy reaches beyond the
// text; overhang() is how far, for the layout to let it overlap its neighbours. A pulse
// repaints only where the glow reaches.
class SplashTitle : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double glowOpacity READ glowOpacity WRITE setGlowOpacity NOTIFY glowOpacityChanged)

public:
    static constexpr int kPixelSize = 34;
    static constexpr qreal kGlowRadius = 20;

    explicit SplashTitle(const QString& text, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    double glowOpacity() const { return m_glowOpacity; }
    void setGlowOpacity(double opacity);

    // The text's own box, and where it lies in the widget.
    QSize textSize() const;
    QRectF textRect() const;
    QMargins overhang() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void glowOpacityChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void paintText(QPainter& painter) const;
    QImage renderLayer(qreal ratio, bool blurred) const;
    // The logical pixels where a layer is not transparent.
    static QRect coveredArea(const QImage& layer);

    QString m_text;
    double m_glowOpacity = 1.0;
    // The blurred copy at full opacity; the glow's opacity is applied when it is drawn.
    QImage m_sharp;
    QImage m_glow;
    // Where the glow or the text shows: what a change of the glow's opacity repaints.
    QRect m_glowArea;
};

} // namespace vespera
