#pragma once

#include <QObject>
#include <memory>

class QSocketNotifier;

namespace vespera {

// Turns SIGTERM, SIGINT and SIGHUP (logout, kill, Ctrl+C) into a Qt signal on the main
// thread, so the program ends through its quit sequence instead of at once. The handler
// only writes the signal's number to a socket pair; a notifier reads it in the event loop.
// A handler resets itself, so a second signal of the same kind ends the program at once
// should the quit sequence hang. One instance at a time.
class TerminationSignals final : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject* parent = nullptr);
    // Gives the signals back their default action.
    ~TerminationSignals() override;

    // False when the socket pair or a handler could not be set up; the signals then keep
    // their default action.
    bool isInstalled() const { return m_installed; }

signals:
    void received(int signalNumber);

private:
    void readPending();

    std::unique_ptr<QSocketNotifier> m_notifier;
    bool m_installed = false;
};

} // namespace vespera
