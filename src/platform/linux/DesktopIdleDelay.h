#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

class QFileSystemWatcher;
class QProcess;

namespace vespera::platform {

// The desktop's own inactivity delay, read once and followed as it changes:
// - GNOME: org.gnome.desktop.session idle-delay (seconds, 0 = never), read with gsettings when
//   we start and again whenever dconf announces a change of that key on the session bus.
// - KDE: the "turn off screen" time of the AC profile in powerdevilrc (Plasma 6,
//   [AC][Display] TurnOffDisplayIdleTimeoutSec) or powermanagementprofilesrc (Plasma 5,
//   [AC][DPMSControl] idleTime), re-read when the files change.
// Other desktops have none here; the idle input may know one of its own (the X server's).
class DesktopIdleDelay : public QObject {
    Q_OBJECT

public:
    enum class Desktop { gnome, kde, other };
    // From $XDG_CURRENT_DESKTOP, e.g. "ubuntu:GNOME" or "KDE".
    static Desktop desktopOf(const QString& currentDesktop);

    // configDir: where KDE keeps its settings ($XDG_CONFIG_HOME or ~/.config).
    DesktopIdleDelay(Desktop desktop, QDBusConnection session, QString configDir,
                     QObject* parent = nullptr);
    ~DesktopIdleDelay() override;

    // Seconds; 0 is "never". None until read, or where it cannot be read.
    std::optional<double> seconds() const { return m_seconds; }
    QString describe() const;

    // The KDE reading, exposed for its own test: none when neither file names a time.
    static std::optional<double> readKdeDelay(const QString& configDir);
    // gsettings prints e.g. "uint32 300".
    static std::optional<double> parseGsettingsValue(const QByteArray& output);

signals:
    void changed(double seconds);

private slots:
    void onDconfNotify(const QString& prefix, const QStringList& changes, const QString& tag);

private:
    void readGnome();
    void readKde();
    void update(std::optional<double> seconds);

    const Desktop m_desktop;
    QDBusConnection m_session;
    const QString m_configDir;
    std::optional<double> m_seconds;
    QProcess* m_reader = nullptr;
    bool m_readAgain = false;
    QFileSystemWatcher* m_watcher = nullptr;
};

} // namespace vespera::platform
