#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QFont>

namespace vespera {

// A link drawn as plain text in one colour, with the pointing-hand cursor; what a click
// opens is the owner's business.
class LinkButton : public QAbstractButton {
    Q_OBJECT

public:
    LinkButton(const QString& title, const QFont& font, const QColor& color,
               QWidget* parent = nullptr);

    QColor color() const { return m_color; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont m_font;
    QColor m_color;
};

} // namespace vespera
