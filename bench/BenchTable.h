#pragma once

#include <functional>
#include <iosfwd>
#include <string>

namespace vespera::bench {

// A printed table of figures, produced before the timed benchmarks run. Each table lives in
// its own file and registers itself with a static BenchTable::Registration; `order` decides
// the printing order.
class BenchTable {
public:
    using Printer = std::function<void(std::ostream&)>;

    struct Registration {
        Registration(int order, std::string title, Printer print);
    };

    static void printAll(std::ostream& out);
};

} // namespace vespera::bench
