#pragma once

#include <QString>
#include <QWidget>

namespace vespera {

class PaintedItem;

// The top of the settings window: the glowing app mark, the product name in the brand
// gradient and the version. All drawn; the mark is decoration and not an element of its
// own for assistive technology.
class SettingsHeader : public QWidget {
    Q_OBJECT

public:
    static constexpr int spacing = 16;
    static constexpr int lineSpacing = 3;
    static constexpr qreal iconSize = 52;
    static constexpr qreal iconGlowOpacity = 0.55;
    static constexpr qreal iconGlowRadius = 14;
    static constexpr int namePixelSize = 22;
    static constexpr int versionPixelSize = 12;

    static inline const QString productName = QStringLiteral("Vespera");

    explicit SettingsHeader(const QString& appVersion, QWidget* parent = nullptr);

    // "Version " and the version.
    QString versionText() const { return m_versionText; }
    // Where the mark is drawn, in this widget's coordinates.
    QRect iconRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_versionText;
    PaintedItem* m_iconItem;
    PaintedItem* m_nameItem;
    PaintedItem* m_versionItem;
};

} // namespace vespera
