// The benchmark: printed tables of figures first, then the timed Google Benchmarks.
// Pass --no-tables to run only the timed part.

#include "BenchTable.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <benchmark/benchmark.h>
#include <cstring>
#include <iostream>
#include <vector>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // The engine logs every brightness command; thousands of them would bury the tables.
    QLoggingCategory::setFilterRules(QStringLiteral("com.vesp.*=false"));
    bool tables = true;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--no-tables") == 0)
            tables = false;
        else
            args.push_back(argv[i]);
    }
    if (tables)
        vespera::bench::BenchTable::printAll(std::cout);

    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data()))
        return 1;
    std::cout << "\n";
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
