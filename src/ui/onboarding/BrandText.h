#pragma once

#include <QBrush>
#include <QFont>
#include <QSizeF>
#include <QString>
#include <QWidget>

class QPainter;

namespace vespera {

// A paragraph in one font and brush, for the onboarding pages. It keeps the line breaks
// of its text; with word wrap it also breaks lines to fit the width it is given and grows
// downward (its height follows its width). Extra space can be put between lines.
class BrandText : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)

public:
    BrandText(const QString& text, const QFont& font, const QBrush& brush,
              QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    QFont font() const { return m_font; }
    QBrush brush() const { return m_brush; }

    // Where each line sits across the width: leading, centred or trailing.
    void setLineAlignment(Qt::Alignment alignment);
    // Added between consecutive lines, in points.
    void setLineSpacing(qreal spacing);
    qreal lineSpacing() const { return m_lineSpacing; }
    void setWordWrap(bool wrap);
    bool wordWrap() const { return m_wordWrap; }

    // The size of the text laid out in `width` points (no limit when negative), wrapped
    // at word boundaries or not.
    static QSizeF measure(const QString& text, const QFont& font, qreal lineSpacing, qreal width,
                          bool wrap);
    // Paints the text from the top of `rect`, each line placed by `alignment`.
    static void paint(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
                      const QBrush& brush, Qt::Alignment alignment, qreal lineSpacing, bool wrap);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return m_wordWrap; }
    int heightForWidth(int width) const override;

signals:
    void textChanged();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void updatePolicy();

    QString m_text;
    QFont m_font;
    QBrush m_brush;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    qreal m_lineSpacing = 0;
    bool m_wordWrap = false;
};

} // namespace vespera
