#include "main/HeapTrim.h"

#include "ui/kit/Symbols.h"

#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QSemaphore>
#include <QTest>
#include <QThreadPool>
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

// The font files this process has mapped, where the system says (Linux).
QStringList mappedFontFiles()
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    QStringList files;
    if (!maps.open(QIODevice::ReadOnly))
        return files;
    for (const QByteArray& line : maps.readAll().split('\n')) {
        const QString file = QString::fromLocal8Bit(line.mid(line.indexOf('/')));
        if (line.contains('/') &&
            (file.endsWith(QLatin1String(".ttf")) || file.endsWith(QLatin1String(".otf")) ||
             file.endsWith(QLatin1String(".ttc"))))
            files << file;
    }
    return files;
}

// Text and a drawn symbol, with a font and metrics that live across the release.
struct Drawing {
    QFont font;
    QString text = QStringLiteral("Sub-min 3 \u00b7 System min");

    Drawing() { font.setPixelSize(13); }

    QImage draw() const
    {
        QImage image(220, 40, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.setFont(font);
        painter.drawText(QPointF(4, 18), text);
        QFont bold = font;
        bold.setBold(true);
        painter.setFont(bold);
        painter.drawText(QPointF(4, 36), text);
        Symbols::paint(painter, QStringLiteral("light.max"), QRectF(190, 6, 26, 26), Qt::black,
                       Symbols::Weight::Semibold);
        return image;
    }
};

TEST(HeapTrimTest, ReleasedDrawingCachesLetTheFontFilesGoAndDrawTheSameAgain)
{
    const Drawing drawing;
    const QFontMetrics metrics(drawing.font);
    const int advance = metrics.horizontalAdvance(drawing.text);
    const QImage before = drawing.draw();
    const bool filesSeen = !mappedFontFiles().isEmpty();

    HeapTrim::releaseMemory();
    if (filesSeen) {
        EXPECT_EQ(mappedFontFiles(), QStringList()) << "no engine should keep its font open";
    }

    EXPECT_EQ(drawing.draw(), before);
    EXPECT_EQ(metrics.horizontalAdvance(drawing.text), advance);
    // Released twice over, and drawn between, still the same.
    HeapTrim::releaseMemory();
    HeapTrim::releaseMemory();
    EXPECT_EQ(drawing.draw(), before);
}

// The threads of this process that Qt's pools started, by the name Qt gives them (Linux). Other
// threads come and go with the tests' runtime (a sanitizer's, the C library's), so only these
// are counted.
int pooledThreads()
{
    int count = 0;
    const QString tasks = QStringLiteral("/proc/self/task");
    for (const QString& task : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile name(tasks + QLatin1Char('/') + task + QStringLiteral("/comm"));
        if (name.open(QIODevice::ReadOnly) && name.readAll().trimmed() == "Thread (pooled)")
            ++count;
    }
    return count;
}

TEST(HeapTrimTest, IdlePoolThreadsEndAndABusyOneIsLeftAlone)
{
    if (!QDir(QStringLiteral("/proc/self/task")).exists())
        GTEST_SKIP() << "no /proc/self/task here";
    // As Qt's raster engine keeps its pool: a child of the application.
    auto* pool = new QThreadPool(QCoreApplication::instance());
    pool->setMaxThreadCount(4);
    const int before = pooledThreads();
    QSemaphore started;
    QSemaphore release;
    for (int i = 0; i < 4; ++i)
        pool->start([&] {
            started.release();
            release.acquire();
        });
    started.acquire(4);
    EXPECT_EQ(pooledThreads(), before + 4);

    release.release(3);
    QTRY_COMPARE_WITH_TIMEOUT(pool->activeThreadCount(), 1, 2000);
    HeapTrim::releaseMemory();
    EXPECT_EQ(pool->activeThreadCount(), 1) << "a running task is not waited for";
    EXPECT_EQ(pooledThreads(), before + 4);

    release.release(1);
    QTRY_COMPARE_WITH_TIMEOUT(pool->activeThreadCount(), 0, 2000);
    HeapTrim::releaseMemory();
    // Joined threads leave the process's list a moment after; the pool's expiry is 30 s.
    QTRY_VERIFY2_WITH_TIMEOUT(pooledThreads() <= before,
                              "idle threads end without waiting for their expiry", 2000);
    delete pool;
}

} // namespace
} // namespace vespera
