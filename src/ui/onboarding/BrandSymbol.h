#pragma once

#include "ui/kit/Symbols.h"

#include <QColor>
#include <QString>
#include <QWidget>

namespace vespera {

// One named symbol at a point size in one colour, as a widget of the symbol's own size.
class BrandSymbol : public QWidget {
    Q_OBJECT

public:
    BrandSymbol(const QString& name, qreal pointSize, const QColor& color,
                Symbols::Weight weight = Symbols::Weight::Regular, QWidget* parent = nullptr);

    QString name() const { return m_name; }
    qreal pointSize() const { return m_pointSize; }
    QColor color() const { return m_color; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    qreal m_pointSize;
    QColor m_color;
    Symbols::Weight m_weight;
};

} // namespace vespera
