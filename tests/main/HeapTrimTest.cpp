/*
 * Counts calls to the trim function with a 50 ms delay: one after watching begins, more after a
 * top-level window is hidden or deleted, none for a child widget.
 */
#include "main/HeapTrim.h"

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace vespera {
namespace {

using namespace std::chrono_literals;

TEST(HeapTrimTest, TrimsAfterTheStartAndAfterAWindowGoesButNotForAnInnerWidget)
{
    int trims = 0;
    HeapTrim trim([&] { ++trims; }, 50ms);
    trim.watchApplication();
    QTRY_COMPARE_WITH_TIMEOUT(trims, 1, 2000);

    QWidget window;
    auto* inner = new QWidget(&window);
    window.show();
    inner->show();
    // Four times the delay, so a trim caused by showing the window is counted before the child is
    // hidden.
    QTest::qWait(200);
    const int beforeInner = trims; // the window's showing may count
    inner->hide();
    QTest::qWait(200);
    EXPECT_EQ(trims, beforeInner) << "an inner widget hiding frees nothing worth a trim";

    for (const bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "a window deleted" : "a window hidden");
        const int before = trims;
        auto* other = new QWidget;
        other->show();
        if (deleted)
            other->deleteLater();
        else
            other->hide();
        QTRY_VERIFY_WITH_TIMEOUT(trims > before, 2000);
        // The other round's widget was already destroyed through deleteLater().
        if (!deleted)
            delete other;
    }
}

} // namespace
} // namespace vespera
