#pragma once

#include "ui/kit/FocusOutline.h"

#include <QAbstractButton>
#include <QColor>
#include <QFont>

namespace vespera {

// A link drawn as plain text in one colour, with the pointing-hand cursor; what a click
// opens is the owner's business.
class LinkButton : public QAbstractButton, public FocusOutline {
    Q_OBJECT

public:
    LinkButton(const QString& title, const QFont& font, const QColor& color,
               QWidget* parent = nullptr);

    QColor color() const { return m_color; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }
    Shape focusOutline() const override { return {QRectF(rect()), kFocusRadius}; }

    static constexpr qreal kFocusRadius = 3;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont m_font;
    QColor m_color;
};

} // namespace vespera
