/*
 * Runs the registered scenes, or those whose name contains one of the filters, and saves each as a
 * PNG in the output folder. A scene that fails is reported and counted while the rest still run;
 * the exit code is 1 after any failure and 2 for missing arguments.
 */
#include "Shots.h"

#include <QApplication>
#include <QDir>
#include <QStringList>
#include <algorithm>
#include <cstdio>

int main(int argc, char** argv)
{
    // Has to come before QApplication, which picks its platform plugin on construction; a value
    // already set wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: vespera_screenshots <outdir> [name-filter...]\n");
        return 2;
    }
    const QDir out(args.first());
    if (!out.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", qPrintable(args.first()));
        return 1;
    }
    const QStringList filters = args.mid(1);
    int failures = 0;
    for (const vespera::shots::Entry& entry : vespera::shots::scenes()) {
        if (!filters.isEmpty() &&
            std::none_of(filters.begin(), filters.end(),
                         [&](const QString& f) { return entry.name.contains(f); }))
            continue;
        const QString path = out.filePath(entry.name + QStringLiteral(".png"));
        const QImage image = entry.scene();
        if (image.isNull() || !image.save(path)) {
            std::fprintf(stderr, "failed: %s\n", qPrintable(path));
            ++failures;
            continue;
        }
        std::printf("%s\n", qPrintable(path));
    }
    return failures == 0 ? 0 : 1;
}
