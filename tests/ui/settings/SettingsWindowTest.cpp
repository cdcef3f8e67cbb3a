/*
 * Builds the settings window, or its view alone, on a simulated Mac and checks the frame, closing,
 * drawing, layout and loading of settings. The application core is started first, and the window
 * or view is then made from its AppState, here without an updater. A click on the close button or
 * a call to close() reaches the owner through the simulated scheduler, so pending tasks have to
 * run before the result shows. Settings are loaded when a window is shown, not when it is created.
 */
#include "ui/settings/SettingsWindow.h"

#include "SettingsTestRig.h"
#include "common/PanelTestSupport.h"
#include "common/QtPrinters.h"
#include "platform/DefaultsKeys.h"
#include "platform/qt/QtApplicationWindows.h"
#include "ui/kit/VespBrand.h"
#include "ui/settings/ActionKeys.h"
#include "ui/settings/InactivityPanel.h"
#include "ui/settings/PreferenceKeys.h"
#include "ui/settings/SettingsBackground.h"
#include "ui/settings/SettingsFooter.h"
#include "ui/settings/SettingsHeader.h"
#include "ui/settings/SettingsView.h"
#include "ui/settings/TimeKey.h"
#include "ui/settings/WindowCloseButton.h"

#include <QLayout>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace vespera {
namespace {

// The rig is not started here. Tests call rig.start() themselves, apart from the header test,
// which makes a new rig for each case.
class SettingsWindowTest : public ::testing::Test {
protected:
    test::SettingsRig rig;
};

TEST_F(SettingsWindowTest, IsAFixedDarkWindowWithOnlyACloseButton)
{
    AppState& state = rig.start();
    const std::unique_ptr<SettingsWindow> window = SettingsWindow::create(state, nullptr);
    window->show();

    EXPECT_EQ(window->windowTitle(), QStringLiteral("Vespera Settings"));
    EXPECT_EQ(window->size(), QSize(520, 560));
    // Equal minimum and maximum sizes leave the user nothing to resize.
    EXPECT_EQ(window->minimumSize(), window->maximumSize()) << "not resizable";
    const Qt::WindowFlags flags = window->windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint)) << "it draws its own title bar";
    EXPECT_FALSE(flags.testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(flags.testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(window->closeButton().isVisible());
    // The content runs under the title bar.
    EXPECT_EQ(window->view().geometry(), window->rect());

    // The application's window list sees a plain window without a controller.
    bool listed = false;
    for (const platform::WindowInfo& info : platform::QtApplicationWindows().windows()) {
        // The window's address serves as its id in the list, which tells it from other top-level
        // windows of the test process.
        if (info.id != reinterpret_cast<quintptr>(window.get()))
            continue;
        listed = true;
        EXPECT_EQ(info.className, QStringLiteral("NSWindow"));
        EXPECT_TRUE(info.controllerClassName.isEmpty());
        EXPECT_TRUE(info.visible);
        EXPECT_EQ(info.level, platform::kNormalWindowLevel);
    }
    // Without this check a window missing from the list would pass, as the expectations in the
    // loop would not run.
    EXPECT_TRUE(listed);
}

TEST_F(SettingsWindowTest, ClosingAsksTheOwnerWhoMayDeleteTheWindowAtOnce)
{
    AppState& state = rig.start();
    std::unique_ptr<SettingsWindow> window;
    int asked = 0;
    const auto open = [&] {
        window = SettingsWindow::create(state, nullptr);
        // The handler destroys the window while that window is still emitting the signal, so the
        // code that emits closeRequested must not touch the window afterwards.
        QObject::connect(window.get(), &SettingsWindow::closeRequested, [&] {
            ++asked;
            window->hide();
            window.reset();
        });
        window->show();
    };

    // The close button.
    open();
    WindowCloseButton& button = window->closeButton();
    QTest::mouseClick(&button, Qt::LeftButton, {}, button.rect().center());
    EXPECT_EQ(asked, 0) << "asked from a task of its own, not under the click";
    // The owner deletes the window inside this call, so the button reference is dangling from here
    // on.
    rig.mac.scheduler().runPending();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(window, nullptr);

    // Any other request to close: the window stays until its owner acts.
    open();
    // The close event is refused, hence false, and the owner hears of it only when the scheduler
    // runs.
    EXPECT_FALSE(window->close());
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    rig.mac.scheduler().runPending();
    // The counter runs on from the first part: one request from the button and one from close().
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(window, nullptr);

    // Asked directly, it answers no and tells the owner.
    open();
    SettingsWindow* raw = window.get();
    // The deleting handler has to go first. windowShouldClose() emits the signal before it
    // returns, as the count without runPending() shows, and the handler would destroy the window
    // during the call.
    QObject::disconnect(raw, &SettingsWindow::closeRequested, nullptr, nullptr);
    int direct = 0;
    QObject::connect(raw, &SettingsWindow::closeRequested, [&] { ++direct; });
    EXPECT_FALSE(raw->windowShouldClose());
    EXPECT_EQ(direct, 1);
}

TEST_F(SettingsWindowTest, DrawsTheSameUnderEitherSystemAppearance)
{
    AppState& state = rig.start();
    const auto render = [&](const QPalette& system) {
        // Declared before the window, so the palette is in force from the window's creation until
        // after its destruction.
        test::ScopedAppPalette scoped(system);
        const std::unique_ptr<SettingsWindow> window = SettingsWindow::create(state, nullptr);
        window->show();
        // Running animations are taken to their end, otherwise the two pictures could differ just
        // by the moment of the grab.
        test::finishAllAnimations(*window);
        return window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    };
    const QImage underLight = render(test::lightPanelPalette());
    const QImage underDark = render(test::darkPanelPalette());
    EXPECT_EQ(underLight, underDark);

    // And it is dark: the brand background in the lower corner, away from the glows.
    const QColor corner = underLight.pixelColor(underLight.width() - 3, underLight.height() - 3);
    const QColor background = VespBrand::background();
    EXPECT_NEAR(corner.red(), background.red(), 2);
    EXPECT_NEAR(corner.green(), background.green(), 2);
    EXPECT_NEAR(corner.blue(), background.blue(), 2);
}

TEST_F(SettingsWindowTest, ContentIsAPaddedColumn520WideAtItsOwnHeight)
{
    AppState& state = rig.start();
    // The view is tested without its window, whose fixed size would not allow the sizes below.
    SettingsView view(state, nullptr);
    view.show();

    std::optional<int> height;
    // The first size gives the reference height. The last is lower than the window's own 560,
    // where a layout that squeezes its content would show it.
    for (const QSize size : {QSize(520, 560), QSize(800, 700), QSize(640, 480)}) {
        SCOPED_TRACE(size.width());
        view.resize(size);
        // Posted layout requests are delivered and the layout is activated by hand, so the
        // geometry read next belongs to the new size.
        QCoreApplication::sendPostedEvents();
        view.layout()->activate();
        const QRect content = view.content().geometry();
        EXPECT_EQ(content.width(), 520);
        if (!height)
            height = content.height();
        EXPECT_EQ(content.height(), *height) << "neither stretched nor compressed";
        // QRect::center() rounds to whole pixels, so two centred rectangles can differ by one.
        EXPECT_NEAR(content.center().x(), view.rect().center().x(), 1);
        EXPECT_NEAR(content.center().y(), view.rect().center().y(), 1);
        EXPECT_EQ(view.background().geometry(), view.rect()) << "the backdrop fills the view";
    }

    // Each row's place in the column, without the room its glows take.
    const QMargins room = SettingsView::kGlowRoom;
    // Top to bottom, as the gap check below compares each row with the one before it. The
    // inactivity panel and the footer are taken without removing margins.
    const QRect rows[] = {
        view.header().geometry().marginsRemoved(room),
        view.preferenceKeys().geometry().marginsRemoved(room),
        view.inactivityPanel().geometry(),
        view.actionKeys().geometry().marginsRemoved(room),
        view.footer().geometry(),
    };
    EXPECT_EQ(rows[0].topLeft(), QPoint(24, 34));
    for (const QRect& row : rows) {
        EXPECT_EQ(row.left(), 24);
        EXPECT_EQ(row.width(), 520 - 2 * 24);
    }
    // QRect::bottom() is the last row of pixels inside the rectangle, hence the extra 1. The
    // header, 52 high from 34, has its bottom at 85, so the next row must start at 104: 104 - 85 -
    // 1 = 18.
    for (int i = 1; i < 5; ++i)
        EXPECT_EQ(rows[i].top() - rows[i - 1].bottom() - 1, 18) << "gap above row " << i;
    EXPECT_EQ(*height - rows[4].bottom() - 1, 18);
    EXPECT_EQ(rows[0].height(), 52) << "as tall as the app mark";
}

TEST_F(SettingsWindowTest, HeaderShowsTheBundleVersionOrTheFallback)
{
    struct Case {
        std::optional<QString> bundleVersion;
        const char* shown;
    };
    const Case cases[] = {{QStringLiteral("2.0.1"), "Version 2.0.1"},
                          {std::nullopt, "Version 1.0"}};
    for (const Case& c : cases) {
        test::SettingsRig fresh;
        // The version is set before the core starts and the view is built. Without a value the
        // header falls back to "Version 1.0".
        fresh.bundle.setShortVersionString(c.bundleVersion);
        SettingsView view(fresh.start(), nullptr);
        EXPECT_EQ(view.header().versionText(), QString::fromLatin1(c.shown));
    }
}

TEST_F(SettingsWindowTest, EachNewWindowLoadsTheLiveSettings)
{
    AppState& state = rig.start();
    auto window = SettingsWindow::create(state, nullptr);
    window->show();
    InactivityPanel& first = window->view().inactivityPanel();
    // Index 3 is the 30-second key, as the check on the second window shows. A real click makes
    // the choice, so it takes the same path as a user's.
    QTest::mouseClick(first.timeKeys()[3], Qt::LeftButton, {},
                      first.timeKeys()[3]->rect().center());
    // This also ends the life of the panel behind the reference above; the second window has its
    // own.
    window.reset();

    window = SettingsWindow::create(state, nullptr);
    EXPECT_FALSE(window->view().inactivityPanel().choice()) << "not loaded before it is shown";
    window->show();
    InactivityPanel& second = window->view().inactivityPanel();
    EXPECT_EQ(second.choice(), 30.0);
    EXPECT_TRUE(second.timeKeys()[3]->isSelected());
}

} // namespace
} // namespace vespera
