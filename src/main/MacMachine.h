#pragma once

#include "platform/AppServices.h"
#include "platform/Platform.h"

#include <QObject>
#include <memory>

namespace vespera {

// The real Mac: the brightness framework, the I/O registry, the input counters, the display,
// the workspace's sleep and wake notifications, the login item and the system's facts, each
// through the macOS bridge; Qt's own services for the rest. The user defaults are the
// application's defaults domain, the bundle identifier's.
class MacMachine final : public QObject {
    Q_OBJECT
public:
    explicit MacMachine(QObject* parent = nullptr);
    ~MacMachine() override;

    platform::Platform platform();
    platform::AppServices appServices();

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace vespera
