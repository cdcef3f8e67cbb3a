#pragma once

#include <QAbstractAnimation>
#include <QApplication>
#include <QImage>
#include <QPalette>
#include <QVariantAnimation>
#include <QWidget>

namespace vespera::test {

// The system's light and dark looks as application palettes.
inline QPalette lightPanelPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0xEC, 0xEC, 0xEC));
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Button, QColor(0xEC, 0xEC, 0xEC));
    palette.setColor(QPalette::ButtonText, Qt::black);
    return palette;
}

inline QPalette darkPanelPalette()
{
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0x32, 0x32, 0x32));
    palette.setColor(QPalette::WindowText, Qt::white);
    palette.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x1E));
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::Button, QColor(0x32, 0x32, 0x32));
    palette.setColor(QPalette::ButtonText, Qt::white);
    return palette;
}

// Sets the application palette for a scope and puts the previous one back. Widgets hear of
// the change through posted events, which are delivered before returning.
class ScopedAppPalette {
public:
    explicit ScopedAppPalette(const QPalette& palette)
        : m_previous(QApplication::palette())
    {
        QApplication::setPalette(palette);
        QCoreApplication::processEvents();
    }
    ~ScopedAppPalette()
    {
        QApplication::setPalette(m_previous);
        QCoreApplication::processEvents();
    }
    ScopedAppPalette(const ScopedAppPalette&) = delete;
    ScopedAppPalette& operator=(const ScopedAppPalette&) = delete;

private:
    QPalette m_previous;
};

// Runs every animation running under a widget to its end at once.
inline void finishAnimations(QWidget& widget)
{
    for (QVariantAnimation* animation : widget.findChildren<QVariantAnimation*>()) {
        if (animation->state() == QAbstractAnimation::Running)
            animation->setCurrentTime(animation->totalDuration());
    }
}

// The widget as it paints itself, on a transparent image, without the window background a
// top-level window would get from the window system.
inline QImage paintedImage(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

} // namespace vespera::test
