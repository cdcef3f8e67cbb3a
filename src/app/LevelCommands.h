#pragma once

#include <QString>

namespace vespera {

class AppState;

// What a person can ask of the level from outside the panel: the command line, the
// session bus and the panel's own step and power buttons all go through here.
class LevelCommands {
public:
    struct Status {
        int level = 0;
        QString levelText;
        QString zoneText;
        bool isIdleOff = false;
        bool isSuspendedForSleep = false;
    };

    explicit LevelCommands(AppState& state);

    // False, and nothing changes, for a level outside 0..26.
    bool setLevel(int level);
    void brighter();
    void dimmer();
    // Off, or back to the level the backlight was last lit at.
    void toggle();

    Status status() const;
    // The status as the command line prints it, one fact a line.
    static QString format(const Status& status);

private:
    AppState& m_state;
};

} // namespace vespera
