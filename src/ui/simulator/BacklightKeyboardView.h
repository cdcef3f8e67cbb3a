#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QWidget>
#include <vector>

namespace vespera {

class HighPeriodHistory;
class KeyboardBrightnessController;

// The simulated Mac's keyboard, lit by its backlight as it is right now: the keys' glow
// follows the driver's latest high-period reading, with the level, the reading and what
// the controller is doing written above and below. It repaints only what changed, when
// the reading or the controller's state changes: the keys for a new glow, a line of text
// for a new text; only the keys fully lit are kept drawn.
class BacklightKeyboardView : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double glow READ glow NOTIFY glowChanged)

public:
    // How a key's legends are placed.
    enum class KeyKind {
        character,    // centred; a second legend above it when there is one
        word,         // a word at the bottom leading corner, a symbol at the top trailing one
        trailingWord, // mirrored, for the keys right of the space bar
        blank,        // the space bar
        arrowStack,   // two half-height keys, one legend each
    };
    struct Key {
        const char* legend;
        const char* secondLegend;
        double widthMultiplier;
        KeyKind kind;
        bool stretches; // takes the row's spare width, so every row ends flush
    };

    static constexpr qreal kPadding = 18;
    static constexpr qreal kBaseKeyWidth = 32;
    static constexpr qreal kKeySpacing = 4;
    static constexpr qreal kRowSpacing = 4;
    static constexpr qreal kHeaderHeight = 46;
    static constexpr qreal kHeaderSpacing = 16;
    // The well the keys sit in, and the trackpad below it, as on the machine's deck.
    static constexpr qreal kWellInset = 10;
    static constexpr qreal kWellCornerRadius = 10;
    static constexpr qreal kTrackpadSpacing = 14;
    static constexpr qreal kTrackpadHeight = 64;
    static constexpr qreal kTrackpadWidthShare = 0.42;
    static constexpr qreal kTrackpadCornerRadius = 10;
    static constexpr qreal kStatusSpacing = 14;
    static constexpr qreal kStatusHeight = 16;
    static constexpr int kLevelPixelSize = 22;
    static constexpr int kDetailPixelSize = 12;
    static constexpr int kReadingPixelSize = 22;
    static constexpr int kStatusPixelSize = 12;
    static constexpr int kCharacterPixelSize = 12;
    static constexpr int kSecondLegendPixelSize = 9;
    static constexpr int kWordPixelSize = 8;
    static constexpr qreal kLegendInset = 4;
    static constexpr qreal kArrowGap = 2;
    static constexpr qreal kLegendGlowRadius = 3;
    static constexpr qreal kSpillGlowRadius = 16;
    static constexpr double kSpillGlowOpacity = 0.55;
    // Legends are printed in a coating that shows faintly even with the backlight off.
    static constexpr double kUnlitLegendOpacity = 0.16;
    // How far a line's glyphs may reach past its box.
    static constexpr qreal kTextBleed = 4;

    // The perceptual mapping from a high-period to the drawn glow (0 to 1): the eye sees
    // brightness roughly logarithmically, and the few lowest units are what the sub-minimum
    // levels are made of, so each of them up to the knee gets an even, visible step, and
    // the rest of the period is spread logarithmically above.
    // The knee is the brightest sub-minimum target, level 10's.
    static constexpr int kKneeHighPeriod = 12;
    static constexpr double kFirstUnitGlow = 0.22;
    static constexpr double kKneeGlow = 0.66;
    static double glowForHighPeriod(int highPeriod);

    static const std::vector<std::vector<Key>>& rows();
    static QSizeF keyboardSize();
    // Every key's face, row by row, with the keyboard centred in `bounds`. An arrow stack
    // gives two rectangles, the upper first.
    static std::vector<QRectF> keyRects(const QRectF& bounds);

    BacklightKeyboardView(HighPeriodHistory& history, KeyboardBrightnessController& controller,
                          QWidget* parent = nullptr);

    double glow() const { return m_glow; }
    int highPeriod() const { return m_highPeriod; }
    QString levelText() const;
    QString detailText() const;
    QString readingText() const;
    QString statusText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

signals:
    void glowChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refresh();
    QRectF keyboardRect() const;
    QRectF wellRect() const;
    QRectF trackpadRect() const;
    QRectF innerRect() const;
    QRectF levelBox() const;
    QRectF detailBox() const;
    QRectF readingBox() const;
    QRectF statusBox() const;
    // What a line of text in `box` repaints.
    QRect textArea(const QRectF& box) const;
    // What the lit layer covers: the deck's well.
    QRect layerRect() const;
    void renderLitLayer(qreal devicePixelRatio);
    void releaseLitLayer();
    // The card, its fixed words and the trackpad within `area` (the painter's clip):
    // everything but the well.
    void paintCard(QPainter& painter, const QRect& area) const;
    // The well with the keys dark in it, over the card.
    void paintDeck(QPainter& painter) const;
    void paintKeys(QPainter& painter, bool lit) const;
    void paintLegends(QPainter& painter, const QRectF& rect, const Key& key,
                      const QColor& color) const;

    HighPeriodHistory& m_history;
    KeyboardBrightnessController& m_controller;
    int m_highPeriod = 0;
    double m_glow = 0;
    QString m_status;
    QString m_level;
    QString m_detail;
    // The keys fully lit, over the well only, which painting blends in over the dark keys
    // at the glow: exact because every lit layer's opacity scales linearly with the glow.
    // Kept only while the keys are lit and shown.
    QImage m_litLayer;
    qreal m_layerRatio = 0;
};

} // namespace vespera
