/*
 * Adds to KeycapSwitch a symbol, a title and a detail line, each with a setter that measures the
 * key again when the value differs. The on/off value, its fade and the click handling stay in the
 * base class. Code using the key listens to toggled() and answers with setOn().
 */
#pragma once

#include "KeycapSwitch.h"

class QVBoxLayout;

namespace vespera {

class PaintedItem;

// A large toggle key: a symbol and "On"/"Off" across the top, a title and a detail line
// below, all lit while on. The owner holds the value.
class KeycapToggle : public KeycapSwitch {
    Q_OBJECT
    Q_PROPERTY(QString title READ title WRITE setTitle)

public:
    static constexpr int kPadding = 14;
    static constexpr int kSpacing = 10;
    static constexpr int kTopRowSpacing = 8;
    static constexpr int kTextSpacing = 2;
    static constexpr int kSymbolPointSize = 15;
    static constexpr int kWordPixelSize = 11;
    static constexpr int kTitlePixelSize = 13;
    static constexpr int kDetailPixelSize = 11;
    static constexpr qreal kSymbolGlowOpacity = 0.70;
    static constexpr qreal kSymbolGlowRadius = 6.0;
    static constexpr qreal kOffSymbolOpacity = 0.60;
    static constexpr qreal kOffWordOpacity = 0.70;
    // The detail line is muted in both states and moves between these two opacities as the key
    // fades.
    static constexpr qreal kOnDetailOpacity = 0.90;
    static constexpr qreal kOffDetailOpacity = 0.60;

    KeycapToggle(const QString& symbol, const QString& title, const QString& detail,
                 bool on = false, QWidget* parent = nullptr);

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    QString detail() const { return m_detail; }
    void setDetail(const QString& detail);
    QString symbol() const { return m_symbol; }
    void setSymbol(const QString& symbol);

protected:
    void paintLabel(QPainter& painter) override;

private:
    void updateHints();
    void paintSymbol(QPainter& painter, qreal on);

    QString m_symbol;
    QString m_title;
    QString m_detail;
    // The layouts own the items once they are added; these pointers serve to resize them and to
    // find their rectangles when painting.
    PaintedItem* m_symbolItem;
    PaintedItem* m_wordItem;
    PaintedItem* m_titleItem;
    PaintedItem* m_detailItem;
    QVBoxLayout* m_stack;
};

} // namespace vespera
