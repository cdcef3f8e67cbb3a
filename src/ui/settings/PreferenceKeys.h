#pragma once

#include <QWidget>

namespace vespera {

class AppState;
class KeycapToggle;

namespace platform {
class Updater;
}

// The settings row of two large toggles, "Launch at login" and "Automatic updates". Both
// start off and load the real values each time the row is shown; every change of a value,
// the loading included, is handed on: to the application state's login item, and to the
// updater's automatic checks and downloads. The updater may be absent; on a machine without
// an update framework there is no "Automatic updates" key at all.
class PreferenceKeys : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool launchAtLogin READ launchAtLogin NOTIFY launchAtLoginChanged)
    Q_PROPERTY(
        bool installsAutomatically READ installsAutomatically NOTIFY installsAutomaticallyChanged)

public:
    static constexpr int kSpacing = 10;

    PreferenceKeys(AppState& appState, platform::Updater* updater, QWidget* parent = nullptr);

    bool launchAtLogin() const { return m_launchAtLogin; }
    bool installsAutomatically() const { return m_installsAutomatically; }

    KeycapToggle& launchAtLoginKey() const { return *m_launchAtLoginKey; }
    KeycapToggle& automaticUpdatesKey() const { return *m_automaticUpdatesKey; }

signals:
    void launchAtLoginChanged();
    void installsAutomaticallyChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void load();
    bool offersUpdates() const;
    void setLaunchAtLogin(bool on);
    void setInstallsAutomatically(bool on);

    AppState& m_appState;
    platform::Updater* m_updater;
    bool m_launchAtLogin = false;
    bool m_installsAutomatically = false;
    KeycapToggle* m_launchAtLoginKey;
    KeycapToggle* m_automaticUpdatesKey;
};

} // namespace vespera
