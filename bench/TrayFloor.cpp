// The least a Qt 6 tray utility can be: an icon and, on a click, a popup with two lines of
// text, deleted when it closes. The benchmark of the running program measures it beside
// Vespera as the floor the toolkit sets.
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

namespace {

constexpr int kIconSize = 22;
constexpr int kPopupWidth = 280;
constexpr int kPopupHeight = 120;

QIcon discIcon()
{
    QPixmap pixmap(kIconSize, kIconSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::white);
    painter.drawEllipse(QRectF(3, 3, kIconSize - 6, kIconSize - 6));
    return QIcon(pixmap);
}

void openPopup(const QRect& icon)
{
    auto* popup = new QWidget(nullptr, Qt::Popup);
    popup->setAttribute(Qt::WA_DeleteOnClose);
    auto* stack = new QVBoxLayout(popup);
    auto* title = new QLabel(QStringLiteral("Keyboard backlight"));
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    stack->addWidget(title);
    stack->addWidget(new QLabel(QStringLiteral("Level 13 of 26")));
    popup->resize(kPopupWidth, kPopupHeight);
    popup->move(icon.bottomLeft());
    popup->show();
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vespera"));
    QApplication::setApplicationDisplayName(QStringLiteral("Vespera"));
    QApplication::setQuitOnLastWindowClosed(false);
    QSystemTrayIcon tray(discIcon());
    QObject::connect(&tray, &QSystemTrayIcon::activated,
                     [&tray](QSystemTrayIcon::ActivationReason reason) {
                         if (reason == QSystemTrayIcon::Trigger)
                             openPopup(tray.geometry());
                     });
    tray.show();
    return QApplication::exec();
}
