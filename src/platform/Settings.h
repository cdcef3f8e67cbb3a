#pragma once

#include <QObject>
#include <optional>

namespace vespera::platform {

class UserDefaults;

// The program's settings, typed: one property and one change signal per setting, with its
// default and its validation here and nowhere else. Reads go to the store each time, so a
// value written there by anyone is what the next read sees; changes made through this object
// are announced, and only real changes.
class Settings : public QObject {
    Q_OBJECT
    Q_PROPERTY(int level READ level WRITE setLevel NOTIFY levelChanged)
    Q_PROPERTY(bool hasCompletedOnboarding READ hasCompletedOnboarding WRITE
                   setHasCompletedOnboarding NOTIFY hasCompletedOnboardingChanged)
    Q_PROPERTY(bool autoUpdateChoiceMade READ autoUpdateChoiceMade WRITE setAutoUpdateChoiceMade
                   NOTIFY autoUpdateChoiceMadeChanged)
    Q_PROPERTY(bool wakeOnlyForKeystrokes READ wakeOnlyForKeystrokes WRITE setWakeOnlyForKeystrokes
                   NOTIFY wakeOnlyForKeystrokesChanged)
    Q_PROPERTY(bool ignoreExternalKeyboards READ ignoreExternalKeyboards WRITE
                   setIgnoreExternalKeyboards NOTIFY ignoreExternalKeyboardsChanged)

public:
    static constexpr int kMinLevel = 0;
    static constexpr int kMaxLevel = 26;

    explicit Settings(UserDefaults& store, QObject* parent = nullptr);
    ~Settings() override;

    // The last level chosen, as stored: whoever restores it checks it against the scale.
    // Only levels on the scale are stored.
    int level() const;
    void setLevel(int level);

    // Set just before an automatic update relaunches the program; read once after it.
    bool isRelaunchedForAutomaticUpdate() const;
    void markRelaunchForAutomaticUpdate();
    void clearRelaunchMarker();

    bool hasCompletedOnboarding() const;
    void setHasCompletedOnboarding(bool done);
    bool autoUpdateChoiceMade() const;
    void setAutoUpdateChoiceMade(bool made);

    // The inactivity timeout in seconds, or none to follow the system's; 0 or less (or not a
    // finite number) never turns the keys off.
    std::optional<double> idleOffTimeout() const;
    void setIdleOffTimeout(std::optional<double> seconds);

    bool wakeOnlyForKeystrokes() const;
    void setWakeOnlyForKeystrokes(bool on);
    // Only meaningful with wakeOnlyForKeystrokes.
    bool ignoreExternalKeyboards() const;
    void setIgnoreExternalKeyboards(bool on);

signals:
    void levelChanged();
    void hasCompletedOnboardingChanged();
    void autoUpdateChoiceMadeChanged();
    void idleOffTimeoutChanged();
    void wakeOnlyForKeystrokesChanged();
    void ignoreExternalKeyboardsChanged();

private:
    UserDefaults& m_store;
};

} // namespace vespera::platform
