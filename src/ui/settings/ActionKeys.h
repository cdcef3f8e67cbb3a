#pragma once

#include <QWidget>
#include <array>

namespace vespera {

class ActionKey;
class AppState;

namespace platform {
class Updater;
}

// The settings row of five action keys: check for updates now, the changelog, a bug
// report, the diagnostic report, support. "Check Now" needs an updater and is disabled
// without one. When the diagnostic report goes to the clipboard instead of a file, its key
// reads "Copied" for a few seconds.
class ActionKeys : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool copied READ copied NOTIFY copiedChanged)

public:
    enum class Key { CheckNow, WhatsNew, ReportBug, Diagnostics, Support };

    static constexpr int kSpacing = 8;
    // How long "Copied" stays, in seconds.
    static constexpr double kCopiedDuration = 3.0;

    ActionKeys(AppState& appState, platform::Updater* updater, QWidget* parent = nullptr);

    bool copied() const { return m_copied; }
    ActionKey& key(Key key) const { return *m_keys[static_cast<std::size_t>(key)]; }

signals:
    void copiedChanged();

private:
    void checkNow();
    void openChangelog();
    void reportBug();
    void exportDiagnostics();
    void openSupport();
    void setCopied(bool copied);

    AppState& m_appState;
    platform::Updater* m_updater;
    bool m_copied = false;
    std::array<ActionKey*, 5> m_keys{};
};

} // namespace vespera
