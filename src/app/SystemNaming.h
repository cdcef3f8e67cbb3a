#pragma once

#include <QString>

namespace vespera {

namespace platform {
class SystemInfo;
}

// How the program's texts speak of the system whose own brightness range the standard
// levels are: by its name where it has one ("macOS"), else generically ("the system").
// Every such text comes from here, so no view needs to know which machine it is on.
class SystemNaming {
public:
    // An empty name gives the generic texts.
    explicit SystemNaming(QString systemName, QString machineName = QString());
    static SystemNaming of(const platform::SystemInfo& system);
    static SystemNaming generic() { return SystemNaming(QString()); }
    static SystemNaming mac()
    {
        return SystemNaming(QStringLiteral("macOS"), QStringLiteral("Mac"));
    }

    bool isGeneric() const { return m_name.isEmpty(); }

    // The zones of the level scale.
    QString belowMinimumZone() const; // "Below the macOS minimum"
    QString minimumZone() const;      // "The macOS minimum"
    QString standardZone() const;     // "Standard macOS range"
    // The slider's mark where the system's range begins: "macOS min".
    QString minimumMark() const;
    // The onboarding's tagline, on two lines.
    QString tagline() const;
    // The onboarding's note on the fluctuation below the system's minimum; empty where there
    // is none to note. Only the Mac goes below its minimum by pulsing the light; a system
    // without a name of its own is a Linux desktop, whose LED holds each level's raw value
    // steady.
    QString subMinimumNote() const;
    // The tooltip of the inactivity panel's "System" key.
    QString systemTimeoutHint() const;
    // The inactivity summary's parts: "follows macOS", and "macOS is 60 s" for `value`.
    QString followsSystem() const;
    QString systemTimeoutIs(const QString& value) const;
    // The detail of the "Launch at login" key: "Ready whenever your Mac starts".
    QString launchAtLoginDetail() const;

private:
    QString m_name;
    QString m_machine;
};

} // namespace vespera
