/*
 * Turns the "command" of a JSON request into one action and reports back with "ok" and either
 * "output" or "error". Windows are reached through the menu bar object, everything about the level
 * through LevelCommands.
 */
#include "main/InstanceRequests.h"

#include "app/LevelCommands.h"
#include "main/MenuBarExtra.h"
#include "main/VespApp.h"

namespace vespera {

namespace {

QJsonObject done(const QString& output = {})
{
    return {{QStringLiteral("ok"), true}, {QStringLiteral("output"), output}};
}

QJsonObject refused(const QString& error)
{
    return {{QStringLiteral("ok"), false}, {QStringLiteral("error"), error}};
}

} // namespace

InstanceRequests::InstanceRequests(VespApp& app, LevelCommands& commands)
    : m_app(app)
    , m_commands(commands)
{}

QJsonObject InstanceRequests::answer(const QJsonObject& request)
{
    // A missing command, or one that is not a string, becomes an empty string and ends as an
    // unknown request. So does a window command while there is no menu bar object.
    const QString command = request.value(QStringLiteral("command")).toString();
    // Requests are answered from the event loop, so the menu bar is up by then.
    if (command == QStringLiteral("show-panel") && m_app.menuBarExtra()) {
        m_app.menuBarExtra()->openPanel();
        return done();
    }
    if (command == QStringLiteral("show-settings") && m_app.menuBarExtra()) {
        m_app.menuBarExtra()->showSettings();
        return done();
    }
    if (command == QStringLiteral("level")) {
        // For 5.5 toInt() gives 0, which differs from 5.5, so it is refused; 5.0 passes as 5. The
        // range is left to setLevel(), whose false gives the same refusal.
        const QJsonValue level = request.value(QStringLiteral("level"));
        // A fraction or a string is no level; toInt would quietly make one of it.
        if (!level.isDouble() || level.toDouble() != level.toInt() ||
            !m_commands.setLevel(level.toInt()))
            return refused(QStringLiteral("not a level from 0 to 26"));
        return done();
    }
    if (command == QStringLiteral("status"))
        return done(LevelCommands::format(m_commands.status()));
    if (command == QStringLiteral("brighter"))
        m_commands.brighter();
    else if (command == QStringLiteral("dimmer"))
        m_commands.dimmer();
    else if (command == QStringLiteral("toggle"))
        m_commands.toggle();
    else
        return refused(QStringLiteral("unknown request"));
    return done();
}

} // namespace vespera
