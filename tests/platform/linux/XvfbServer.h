#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// An Xvfb of our own on a display it picks, for one test.
class XvfbServer {
public:
    XvfbServer();
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    bool isRunning() const { return !m_display.isEmpty(); }
    QString display() const { return m_display; } // e.g. ":1"

    // Runs xdotool with these arguments against this server; true when it succeeded.
    bool xdotool(const QStringList& arguments) const;

private:
    QProcess m_server;
    QString m_display;
};
