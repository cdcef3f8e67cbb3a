#pragma once

#include "PanelColor.h"
#include "ui/kit/Symbols.h"

#include <QAbstractButton>

namespace vespera {

// The panel's push button: a rounded, bordered face with a title or a symbol. The prominent
// style fills the face with a tint and draws its label in white.
class BorderedButton : public QAbstractButton {
    Q_OBJECT

public:
    enum class Style { Bordered, Prominent };
    enum class ControlSize { Small, Large };

    // Large controls.
    static constexpr int kLargeHeight = 28;
    static constexpr int kLargePadding = 10;
    static constexpr qreal kLargeCornerRadius = 7;
    static constexpr int kLargeFontSize = 13;
    static constexpr qreal kLargeSymbolSize = 15;
    // Small controls.
    static constexpr int kSmallHeight = 20;
    static constexpr int kSmallPadding = 8;
    static constexpr qreal kSmallCornerRadius = 5;
    static constexpr int kSmallFontSize = 11;
    static constexpr qreal kSmallSymbolSize = 12;

    static constexpr qreal kBorderWidth = 0.5;
    static constexpr qreal kFocusRingWidth = 3;

    BorderedButton(Style style, ControlSize size, QWidget* parent = nullptr);

    // A symbol in place of the title, centred in a frame of the given width (0: the symbol's
    // own width).
    void setSymbol(const QString& name, Symbols::Weight weight = Symbols::Weight::Regular,
                   int frameWidth = 0);
    QString symbol() const { return m_symbol; }

    // The colour of the title or symbol; by default the label colour, or white on a tint.
    void setContentColor(PanelColor color);
    PanelColor contentColor() const { return m_contentColor; }
    // The fill of a prominent button.
    void setTint(PanelColor tint);
    PanelColor tint() const { return m_tint; }

    Style style() const { return m_style; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The focus ring shows only for focus reached with the keyboard.
    bool m_showsFocusRing = false;
    int contentWidth() const;
    qreal cornerRadius() const;
    qreal symbolSize() const;

    Style m_style;
    ControlSize m_size;
    QString m_symbol;
    Symbols::Weight m_symbolWeight = Symbols::Weight::Regular;
    int m_frameWidth = 0;
    PanelColor m_contentColor;
    PanelColor m_tint = PanelColor::Accent;
};

} // namespace vespera
