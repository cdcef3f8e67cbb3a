#pragma once

#include <QWidget>

namespace vespera {

// A hairline across the panel between its sections.
class PanelDivider : public QWidget {
    Q_OBJECT

public:
    static constexpr int kThickness = 1;

    explicit PanelDivider(QWidget* parent = nullptr);

    QSize sizeHint() const override { return {kThickness, kThickness}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
};

} // namespace vespera
