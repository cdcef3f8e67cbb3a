#pragma once

#include "platform/IdleInput.h"

#include <QString>

namespace vespera::platform {

// Stands in where the session offers no way to learn of input. It reports input as just now,
// so the keys never go off for inactivity: going dark with nothing that could wake them again
// would leave the keyboard unlit for good.
class AbsentIdleInput final : public IdleInput {
    Q_OBJECT

public:
    explicit AbsentIdleInput(QString reason, QObject* parent = nullptr);

    Abilities abilities() const override;
    double secondsSinceInput(const InputFilter&) const override { return 0; }
    void refreshDevices() override {}
    void watchForResume(const InputFilter&) override {}
    void stopWatching() override {}
    double systemIdleTimeout() const override { return 0; }
    QString describeSources() const override;

private:
    const QString m_reason;
};

} // namespace vespera::platform
