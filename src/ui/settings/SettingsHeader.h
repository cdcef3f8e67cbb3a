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
    static constexpr int kSpacing = 16;
    static constexpr int kLineSpacing = 3;
    static constexpr qreal kIconSize = 52;
    static constexpr qreal kIconGlowOpacity = 0.55;
    static constexpr qreal kIconGlowRadius = 14;
    static constexpr int kNamePixelSize = 22;
    static constexpr int kVersionPixelSize = 12;

    static inline const QString kProductName = QStringLiteral("Vespera");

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
