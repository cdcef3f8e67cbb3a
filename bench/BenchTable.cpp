/*
 * Gathers the tables that static registrations add during start-up, sorts them by order when asked
 * to print, and flushes after each so finished tables show while later ones run.
 */
#include "BenchTable.h"

#include <algorithm>
#include <ostream>
#include <vector>

namespace vespera::bench {

namespace {

struct Entry {
    int order;
    std::string title;
    BenchTable::Printer print;
};

std::vector<Entry>& entries()
{
    // A function-local static is built on first use, so registrations in other files can run
    // before this file's own statics are initialised.
    static std::vector<Entry> all;
    return all;
}

} // namespace

BenchTable::Registration::Registration(int order, std::string title, Printer print)
{
    entries().push_back({order, std::move(title), std::move(print)});
}

void BenchTable::printAll(std::ostream& out)
{
    auto& all = entries();
    std::stable_sort(all.begin(), all.end(),
                     [](const Entry& a, const Entry& b) { return a.order < b.order; });
    for (const auto& e : all) {
        out << "\n== " << e.title << " ==\n\n";
        e.print(out);
        out << std::flush;
    }
}

} // namespace vespera::bench
