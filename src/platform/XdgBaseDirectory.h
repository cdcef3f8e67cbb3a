#pragma once

#include <QString>
#include <QStringList>

namespace vespera::platform {

// Where the freedesktop.org base directory rules put the user's configuration, read afresh
// from the environment on every call. Relative paths in the variables are ignored, as the
// rules require.
class XdgBaseDirectory {
public:
    // $XDG_CONFIG_HOME, or ~/.config when it is unset, empty or relative.
    static QString configHome();
    // $XDG_CONFIG_DIRS (absolute entries only), or /etc/xdg.
    static QStringList configDirs();
};

} // namespace vespera::platform
