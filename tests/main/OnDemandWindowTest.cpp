// The machine's window exists only while it is shown: closing it deletes it, and showing it
// again, from the program or from the tray menu's "Show" item, builds a new one that works.
#include "main/OnDemandWindow.h"

#include "common/SimMacParts.h"
#include "main/MenuBarExtra.h"
#include "main/VespApp.h"
#include "platform/DefaultsKeys.h"
#include "platform/sim/SimulatedMac.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace vespera {
namespace {

const QString kTitle = QStringLiteral("Machine");

// Deleted windows go through deleteLater().
void deleteClosedWindows()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class OnDemandWindowTest : public ::testing::Test {
protected:
    // A window with a button that counts its clicks, as the machine's controls act.
    std::unique_ptr<QWidget> make()
    {
        ++built;
        auto window = std::make_unique<QWidget>();
        window->setWindowTitle(kTitle);
        window->setAttribute(Qt::WA_DontShowOnScreen);
        auto* button = new QPushButton(QStringLiteral("Act"));
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        (new QVBoxLayout(window.get()))->addWidget(button);
        return window;
    }

    void clickIn(QWidget* window)
    {
        ASSERT_NE(window, nullptr);
        QTest::mouseClick(window->findChild<QPushButton*>(), Qt::LeftButton);
    }

    int built = 0;
    int clicks = 0;
    OnDemandWindow onDemand{[this] { return make(); }};
};

TEST_F(OnDemandWindowTest, ClosingDeletesTheWindowAndShowingBuildsAWorkingOne)
{
    EXPECT_EQ(onDemand.window(), nullptr) << "nothing is built before it is shown";
    EXPECT_EQ(built, 0);
    ASSERT_TRUE(onDemand.show());
    QPointer<QWidget> first = onDemand.window();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(onDemand.title(), kTitle);
    ASSERT_TRUE(onDemand.show());
    EXPECT_EQ(onDemand.window(), first) << "shown again while open, it is the same window";
    EXPECT_EQ(built, 1);
    first->resize(333, 222);

    first->close();
    deleteClosedWindows();
    EXPECT_TRUE(first.isNull()) << "closed, the window is deleted, not hidden";
    EXPECT_EQ(onDemand.window(), nullptr);
    EXPECT_EQ(onDemand.title(), kTitle) << "the menu still names it";

    ASSERT_TRUE(onDemand.show());
    QWidget* second = onDemand.window();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(built, 2);
    EXPECT_TRUE(second->isVisible());
    EXPECT_EQ(second->size(), QSize(333, 222)) << "it opens as the last one was closed";
    clickIn(second);
    EXPECT_EQ(clicks, 1) << "the new window works";
}

TEST_F(OnDemandWindowTest, ShownAgainBeforeTheClosedOneIsDeletedItBuildsANewOne)
{
    ASSERT_TRUE(onDemand.show());
    QPointer<QWidget> closed = onDemand.window();
    closed->close();
    // Closed and shown again within one turn of the event loop.
    ASSERT_TRUE(onDemand.show());
    QPointer<QWidget> shown = onDemand.window();
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown, closed);
    deleteClosedWindows();
    EXPECT_TRUE(closed.isNull());
    ASSERT_FALSE(shown.isNull()) << "the window shown is not the one deleted";
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(onDemand.window(), shown);
    EXPECT_EQ(built, 2);
}

TEST_F(OnDemandWindowTest, MinimisedTheWindowIsKept)
{
    ASSERT_TRUE(onDemand.show());
    QPointer<QWidget> window = onDemand.window();
    window->showMinimized();
    deleteClosedWindows();
    ASSERT_FALSE(window.isNull());
    EXPECT_EQ(onDemand.window(), window);
    ASSERT_TRUE(onDemand.show());
    EXPECT_EQ(onDemand.window(), window) << "shown again, the minimised window comes back";
    EXPECT_FALSE(window->isMinimized());
    EXPECT_EQ(built, 1);
}

TEST_F(OnDemandWindowTest, AFactoryThatMakesNoWindowShowsNothing)
{
    OnDemandWindow none{[] { return std::unique_ptr<QWidget>(); }};
    EXPECT_FALSE(none.show());
    EXPECT_EQ(none.window(), nullptr);
    EXPECT_TRUE(none.title().isEmpty());
    OnDemandWindow empty{OnDemandWindow::Factory()};
    EXPECT_FALSE(empty.show());
}

TEST_F(OnDemandWindowTest, GoingWithItsOwnerDeletesAnOpenWindow)
{
    QPointer<QWidget> window;
    {
        OnDemandWindow owner{[this] { return make(); }};
        owner.show();
        window = owner.window();
        ASSERT_NE(window, nullptr);
    }
    EXPECT_TRUE(window.isNull());
}

// The tray menu's item, found among the top-level widgets as the person finds it.
QAction* showItem(const QString& title)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* menu = qobject_cast<QMenu*>(widget)) {
            for (QAction* action : menu->actions())
                if (action->text() == QStringLiteral("Show %1").arg(title))
                    return action;
        }
    }
    return nullptr;
}

TEST_F(OnDemandWindowTest, TheTrayMenusItemBuildsTheWindowAfresh)
{
    sim::SimulatedMac mac;
    SimMacParts parts{mac};
    mac.defaults().set(keys::kHasCompletedOnboarding, true);
    VespApp app(parts.platform(), parts.technique(), mac.appServices(), [] {});
    app.launch();
    MenuBarExtra* extra = app.menuBarExtra();
    ASSERT_NE(extra, nullptr);
    ASSERT_TRUE(onDemand.show());
    extra->addWindowItem(onDemand);
    // The menu comes with the tray, whenever that is.
    extra->setTrayAvailableCheck([] { return true; });
    mac.advance(MenuBarExtra::kTrayCheckInterval * 2);
    ASSERT_TRUE(extra->hasTray());
    QAction* item = showItem(kTitle);
    ASSERT_NE(item, nullptr);

    onDemand.window()->close();
    deleteClosedWindows();
    ASSERT_EQ(onDemand.window(), nullptr);
    item->trigger();
    ASSERT_NE(onDemand.window(), nullptr);
    EXPECT_TRUE(onDemand.window()->isVisible());
    EXPECT_EQ(built, 2);
    clickIn(onDemand.window());
    EXPECT_EQ(clicks, 1);
}

} // namespace
} // namespace vespera
