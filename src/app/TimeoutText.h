#pragma once

#include <QCoreApplication>
#include <QString>

namespace vespera {

// How an inactivity timeout reads: "Never", "30 s", "5 min".
class TimeoutText {
    Q_DECLARE_TR_FUNCTIONS(TimeoutText)

public:
    static QString label(double seconds);
};

} // namespace vespera
