#include "PreferenceKeys.h"

#include "KeycapToggle.h"
#include "app/AppState.h"
#include "platform/LoginItemService.h"
#include "platform/Settings.h"
#include "platform/UpdateFramework.h"
#include "platform/UserDefaults.h"

#include <QHBoxLayout>

namespace vespera {

PreferenceKeys::PreferenceKeys(AppState& appState, platform::Updater* updater, QWidget* parent)
    : QWidget(parent)
    , m_appState(appState)
    , m_updater(updater)
    , m_launchAtLoginKey(new KeycapToggle(QStringLiteral("power"), tr("Launch at login"),
                                          appState.systemNaming().launchAtLoginDetail(), false,
                                          this))
    , m_automaticUpdatesKey(new KeycapToggle(QStringLiteral("arrow.triangle.2.circlepath"),
                                             tr("Automatic updates"),
                                             tr("Installs while your screen is off"), false, this))
{
    // Two keys sharing the width equally; each takes the row's height, the taller one's.
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(kSpacing);
    for (KeycapToggle* key : {m_launchAtLoginKey, m_automaticUpdatesKey}) {
        key->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        row->addWidget(key, 1);
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    // Without an update framework nothing would read the setting: the key is left out and
    // "Launch at login" takes the row.
    m_automaticUpdatesKey->setVisible(offersUpdates());

    // The keys ask; the row decides and shows the value it keeps.
    connect(m_launchAtLoginKey, &KeycapToggle::toggled, this, &PreferenceKeys::setLaunchAtLogin);
    connect(m_automaticUpdatesKey, &KeycapToggle::toggled, this,
            &PreferenceKeys::setInstallsAutomatically);
}

void PreferenceKeys::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    load();
}

void PreferenceKeys::load()
{
    setLaunchAtLogin(m_appState.services().loginItem.status() ==
                     platform::LoginItemStatus::Enabled);
    if (!offersUpdates())
        return;
    // Without an updater, the framework's own stored preference.
    setInstallsAutomatically(m_updater ? m_updater->automaticallyDownloadsUpdates()
                                       : m_appState.platform().defaults.boolForKey(
                                             platform::kAutomaticInstallationDefaultsKey));
}

bool PreferenceKeys::offersUpdates() const
{
    return m_appState.services().updateFramework.absenceReason().isEmpty();
}

void PreferenceKeys::setLaunchAtLogin(bool on)
{
    if (on == m_launchAtLogin)
        return;
    m_launchAtLogin = on;
    m_launchAtLoginKey->setOn(on);
    m_appState.setLaunchAtLogin(on);
    emit launchAtLoginChanged();
}

void PreferenceKeys::setInstallsAutomatically(bool on)
{
    if (on == m_installsAutomatically)
        return;
    m_installsAutomatically = on;
    m_automaticUpdatesKey->setOn(on);
    // Installing automatically needs the checks; turning it off leaves them as they are.
    if (m_updater) {
        if (on)
            m_updater->setAutomaticallyChecksForUpdates(true);
        m_updater->setAutomaticallyDownloadsUpdates(on);
    }
    m_appState.platform().settings.setAutoUpdateChoiceMade(true);
    emit installsAutomaticallyChanged();
}

} // namespace vespera
