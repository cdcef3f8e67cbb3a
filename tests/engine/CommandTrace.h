#pragma once

#include "common/QtPrinters.h"
#include "platform/sim/SimulatedMac.h"

#include <QStringList>
#include <cstddef>

namespace vespera {

// The commands the program sent to the brightness client from message `from` on, one line
// each, as "<seconds since t0, 3 decimals> <command>", e.g. "0.400 set(0.022, 20000)".
// Queries (read-backs, identifiers, idle-dim time, registrations) are left out.
QStringList commandTrace(const sim::SimulatedMac& mac, double t0, std::size_t from = 0);
// The same without the times.
QStringList commandNames(const sim::SimulatedMac& mac, std::size_t from = 0);

} // namespace vespera
