#pragma once

#include <QImage>
#include <QRectF>
#include <QString>
#include <QWidget>
#include <functional>

class QPainter;

namespace vespera {

class PaintedItem;

// One numbered step of the onboarding: a gradient badge with the number, and beside it
// the step's icon and title over a one-line description. The row can be partly revealed:
// it fades in as it slides in from the left.
class StepRow : public QWidget {
    Q_OBJECT
    Q_PROPERTY(double reveal READ reveal WRITE setReveal NOTIFY revealChanged)

public:
    // Draws the icon centred in the rectangle it is given (the 16-point icon frame).
    using Icon = std::function<void(QPainter&, const QRectF&)>;

    static constexpr int kSpacing = 16;
    static constexpr int kBadgeDiameter = 36;
    static constexpr int kNumberPixelSize = 16;
    static constexpr int kTextSpacing = 3;
    static constexpr int kTitleSpacing = 6;
    static constexpr int kIconSize = 16;
    static constexpr int kTitlePixelSize = 14;
    static constexpr int kDescriptionPixelSize = 12;
    // How far left the row sits while hidden.
    static constexpr qreal kHiddenOffset = -30;

    StepRow(const QString& number, const QString& title, const QString& description, Icon icon,
            QWidget* parent = nullptr);

    QString number() const { return m_number; }
    QString title() const { return m_title; }
    QString description() const { return m_description; }

    // 0 hidden, 1 fully shown; the row's opacity.
    double reveal() const { return m_reveal; }
    void setReveal(double reveal);
    // The horizontal offset the row is drawn at.
    qreal offset() const;

    // Where the parts lie with the row fully shown, in the row's coordinates.
    QRectF badgeRect() const;
    QRectF iconRect() const;
    QRectF titleRect() const;
    QRectF descriptionRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void revealChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void paintContent(QPainter& painter) const;

    QString m_number;
    QString m_title;
    QString m_description;
    Icon m_icon;
    double m_reveal = 1.0;
    PaintedItem* m_badge;
    PaintedItem* m_iconItem;
    PaintedItem* m_titleItem;
    PaintedItem* m_descriptionItem;
    // The row drawn fully shown, while it fades in; let go once it is in.
    QImage m_layer;
};

} // namespace vespera
