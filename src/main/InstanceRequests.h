#pragma once

#include <QJsonObject>

namespace vespera {

class LevelCommands;
class VespApp;

// What the running program does with a request handed over by a later start: show its
// panel or settings, or carry out a level command. The answer's "output" is what the
// later start prints; "ok" false makes it exit non-zero.
class InstanceRequests {
public:
    InstanceRequests(VespApp& app, LevelCommands& commands);

    QJsonObject answer(const QJsonObject& request);

private:
    VespApp& m_app;
    LevelCommands& m_commands;
};

} // namespace vespera
