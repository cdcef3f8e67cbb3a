#pragma once

#include "ui/kit/FocusOutline.h"

#include <QAbstractButton>

namespace vespera {

// The onboarding pages' main button ("Continue", "Get Started"): a white semibold title
// on the brand gradient, as wide as it is allowed to be, in a rounded rectangle. No
// bezel of the system's; a press only dims it a little.
class PrimaryButton : public QAbstractButton, public FocusOutline {
    Q_OBJECT

public:
    static constexpr int kHeight = 44;
    static constexpr qreal kCornerRadius = 10;
    static constexpr int kTitlePixelSize = 15;
    static constexpr double kPressedOpacity = 0.8;

    explicit PrimaryButton(const QString& title, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    Shape focusOutline() const override { return {QRectF(rect()), kCornerRadius}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace vespera
