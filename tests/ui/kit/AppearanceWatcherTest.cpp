/*
 * Swaps the application's palette between light and dark window colours and counts the signals of
 * an AppearanceWatcher. The palette belongs to the whole process, so it is saved first and put
 * back at the end.
 */
#include "ui/kit/AppearanceWatcher.h"

#include <QApplication>
#include <QPalette>
#include <QSignalSpy>
#include <gtest/gtest.h>

using vespera::Appearance;
using vespera::AppearanceWatcher;

namespace {

QPalette withWindow(const QColor& c)
{
    QPalette p = QApplication::palette();
    p.setColor(QPalette::Window, c);
    return p;
}

} // namespace

TEST(AppearanceWatcher, SignalsWhenLightAndDarkSwap)
{
    const QPalette saved = QApplication::palette();
    QApplication::setPalette(withWindow(QColor(0xEC, 0xEC, 0xEC)));
    AppearanceWatcher watcher;
    EXPECT_EQ(watcher.appearance(), Appearance::Light);
    QSignalSpy spy(&watcher, &AppearanceWatcher::appearanceChanged);

    QApplication::setPalette(withWindow(QColor(0x20, 0x20, 0x20)));
    // The count is read without running the event loop, so the signal has to be sent while
    // setPalette is still running.
    EXPECT_EQ(spy.count(), 1);
    EXPECT_TRUE(watcher.isDark());

    // Another dark palette is no change of appearance.
    QApplication::setPalette(withWindow(QColor(0x30, 0x28, 0x28)));
    EXPECT_EQ(spy.count(), 1);

    QApplication::setPalette(withWindow(QColor(0xFA, 0xFA, 0xFA)));
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(watcher.appearance(), Appearance::Light);
    QApplication::setPalette(saved);
}
