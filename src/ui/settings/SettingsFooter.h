#pragma once

#include <QString>
#include <QWidget>

namespace vespera {

// The settings window's closing line, small and muted, centred across the window.
class SettingsFooter : public QWidget {
    Q_OBJECT

public:
    static constexpr int kPixelSize = 11;
    static constexpr qreal kOpacity = 0.70;
    // Extra room above it, beyond the spacing of the window's stack.
    static constexpr int kTopSpace = 2;

    explicit SettingsFooter(QWidget* parent = nullptr);

    QString text() const { return m_text; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};

} // namespace vespera
