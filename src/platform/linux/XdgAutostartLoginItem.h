#pragma once

#include "platform/LoginItemService.h"

#include <QMutex>
#include <QString>

namespace vespera::platform {

// The login item as an XDG Autostart entry: $XDG_CONFIG_HOME/autostart/<id>.desktop.
// Only files carrying our marker key are ever rewritten or removed.
class XdgAutostartLoginItem final : public LoginItemService {
public:
    static inline const QString defaultApplicationId = QStringLiteral("app.vespera.Vespera");
    static inline const QString markerKey = QStringLiteral("X-Vespera-Managed");

    // executablePath: the program the entry starts (the running executable).
    XdgAutostartLoginItem(QString applicationId, QString displayName, QString executablePath);

    LoginItemStatus status() const override;
    bool registerItem(QString* error) override;
    bool unregisterItem(QString* error) override;

    // Where the entry lives now; read afresh from the environment on every call.
    QString desktopFilePath() const;
    // The file's whole text as registerItem writes it; none when the executable's path
    // cannot be written as an Exec program.
    std::optional<QString> desktopFileText() const;

private:
    enum class Ownership { Missing, Ours, Foreign };
    Ownership ownership(const QString& path, bool* pointsHereAndShown) const;

    const QString m_applicationId;
    const QString m_displayName;
    const QString m_executablePath;
    mutable QMutex m_mutex;
};

} // namespace vespera::platform
