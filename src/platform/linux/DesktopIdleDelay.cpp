/*
 * Keeps the desktop's inactivity delay in m_seconds and signals when it changes. The constructor
 * subscribes to the source of changes for the given desktop and starts a first read; later
 * notifications repeat that read. GNOME is read through a separate gsettings process, so its
 * result arrives from the event loop, while the KDE files are read at once. Both paths end in
 * update(), the one place that stores the value and emits changed(). Whoever creates the object
 * should take the initial value from seconds(), since a KDE read is finished before any slot can
 * be connected.
 */
#include "platform/linux/DesktopIdleDelay.h"

#include <QFile>
#include <QFileSystemWatcher>
#include <QProcess>
#include <QStandardPaths>

namespace vespera::platform {

namespace {

const QString kGnomeSchema = QStringLiteral("org.gnome.desktop.session");
const QString kGnomeKey = QStringLiteral("idle-delay");
const QString kGnomeKeyPath = QStringLiteral("/org/gnome/desktop/session/idle-delay");

// Reads one key of one group from a KDE config file ("[AC][Display]" style groups).
std::optional<double> readKdeKey(const QString& path, const QByteArray& group,
                                 const QByteArray& key, double toSeconds)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    bool inGroup = false;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine().trimmed();
        if (line.startsWith('[')) {
            inGroup = line == group;
            continue;
        }
        if (!inGroup)
            continue;
        const qsizetype equals = line.indexOf('=');
        if (equals < 0 || line.left(equals).trimmed() != key)
            continue;
        bool ok = false;
        const double value = line.mid(equals + 1).trimmed().toDouble(&ok);
        if (ok && value >= 0)
            return value * toSeconds;
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

DesktopIdleDelay::Desktop DesktopIdleDelay::desktopOf(const QString& currentDesktop)
{
    // Names are compared whole and in order: "ubuntu:GNOME" skips ubuntu and gives gnome.
    const QStringList names = currentDesktop.split(QLatin1Char(':'), Qt::SkipEmptyParts);
    for (const QString& name : names) {
        if (name.compare(QLatin1StringView("GNOME"), Qt::CaseInsensitive) == 0)
            return Desktop::gnome;
        if (name.compare(QLatin1StringView("KDE"), Qt::CaseInsensitive) == 0)
            return Desktop::kde;
    }
    return Desktop::other;
}

DesktopIdleDelay::DesktopIdleDelay(Desktop desktop, QDBusConnection session, QString configDir,
                                   QObject* parent)
    : QObject(parent)
    , m_desktop(desktop)
    , m_session(std::move(session))
    , m_configDir(std::move(configDir))
{
    switch (m_desktop) {
    case Desktop::gnome:
        // The empty service name accepts the signal from any sender. Subscribing before the first
        // read means that a change made during that read leads to another one.
        m_session.connect(QString(), QStringLiteral("/ca/desrt/dconf/Writer/user"),
                          QStringLiteral("ca.desrt.dconf.Writer"), QStringLiteral("Notify"), this,
                          SLOT(onDconfNotify(QString, QStringList, QString)));
        readGnome();
        break;
    case Desktop::kde:
        // KDE rewrites its files by renaming a new one over them: watch the folder too.
        m_watcher = new QFileSystemWatcher(this);
        // The folder also reveals files that do not exist yet and are created later.
        m_watcher->addPath(m_configDir);
        connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { readKde(); });
        connect(m_watcher, &QFileSystemWatcher::fileChanged, this, [this] { readKde(); });
        readKde();
        break;
    case Desktop::other:
        break;
    }
}

DesktopIdleDelay::~DesktopIdleDelay()
{
    // Disconnecting comes first, because waitForFinished() could otherwise run the finished
    // handler on an object being destroyed. The wait is limited to one second.
    if (m_reader) {
        m_reader->disconnect(this);
        m_reader->kill();
        m_reader->waitForFinished(1000);
    }
}

QString DesktopIdleDelay::describe() const
{
    // A GNOME read still under way also shows as "not readable".
    const QString value =
        m_seconds ? QStringLiteral("%1 s").arg(*m_seconds) : QStringLiteral("not readable");
    switch (m_desktop) {
    case Desktop::gnome:
        return QStringLiteral("GNOME %1 %2 (%3)").arg(kGnomeSchema, kGnomeKey, value);
    case Desktop::kde:
        return QStringLiteral("KDE power management, AC profile screen off (%1)").arg(value);
    case Desktop::other:
        break;
    }
    return QStringLiteral("no desktop idle delay");
}

std::optional<double> DesktopIdleDelay::parseGsettingsValue(const QByteArray& output)
{
    // The type prefix is optional: "uint32 300" and "300" both give 300. Empty output splits into
    // one empty word, which fails the number test.
    const QList<QByteArray> words = output.trimmed().split(' ');
    if (words.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = words.last().toDouble(&ok);
    if (!ok || value < 0)
        return std::nullopt;
    return value;
}

std::optional<double> DesktopIdleDelay::readKdeDelay(const QString& configDir)
{
    // A stored 0 is an answer too and stops the fallback; only a missing or unusable value leads
    // to the older file.
    if (auto plasma6 = readKdeKey(configDir + QStringLiteral("/powerdevilrc"), "[AC][Display]",
                                  "TurnOffDisplayIdleTimeoutSec", 1.0))
        return plasma6;
    return readKdeKey(configDir + QStringLiteral("/powermanagementprofilesrc"), "[AC][DPMSControl]",
                      "idleTime", 1.0);
}

void DesktopIdleDelay::onDconfNotify(const QString& prefix, const QStringList& changes,
                                     const QString&)
{
    // A change may name the key itself or a folder above it. Prefix "/org/gnome/desktop/" with
    // change "session/" is a start of our path and so triggers a read, as does the full path as
    // prefix with an empty change.
    bool ours = changes.isEmpty() && kGnomeKeyPath.startsWith(prefix);
    for (const QString& change : changes)
        ours = ours || kGnomeKeyPath.startsWith(prefix + change);
    if (ours)
        readGnome();
}

void DesktopIdleDelay::readGnome()
{
    // One process runs at a time. Any number of notifications during a read are merged into a
    // single further read, which picks up the latest value.
    if (m_reader) {
        m_readAgain = true;
        return;
    }
    const QString program = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (program.isEmpty()) {
        update(std::nullopt);
        return;
    }
    m_reader = new QProcess(this);
    m_reader->setProgram(program);
    m_reader->setArguments({QStringLiteral("get"), kGnomeSchema, kGnomeKey});
    connect(m_reader, &QProcess::finished, this, [this](int code, QProcess::ExitStatus status) {
        const QByteArray output = m_reader->readAllStandardOutput();
        // We are inside the process's own signal, so it must not be deleted directly. Clearing
        // m_reader lets the readGnome() call below start a new process instead of only setting the
        // flag again.
        m_reader->deleteLater();
        m_reader = nullptr;
        update(status == QProcess::NormalExit && code == 0 ? parseGsettingsValue(output)
                                                           : std::nullopt);
        if (std::exchange(m_readAgain, false))
            readGnome();
    });
    // A process that fails to start never emits finished, so it is cleaned up here. After other
    // errors, such as a crash, finished still follows and does the cleanup; doing it here as well
    // would leave that handler with a null m_reader.
    connect(m_reader, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return;
        m_reader->deleteLater();
        m_reader = nullptr;
        update(std::nullopt);
    });
    m_reader->start(QIODevice::ReadOnly);
}

void DesktopIdleDelay::readKde()
{
    // The watcher drops a file once it is removed or replaced, so each read adds it again. This
    // happens before reading, so that a later write is noticed.
    for (const QString& name :
         {QStringLiteral("/powerdevilrc"), QStringLiteral("/powermanagementprofilesrc")}) {
        const QString path = m_configDir + name;
        if (QFile::exists(path) && !m_watcher->files().contains(path))
            m_watcher->addPath(path);
    }
    update(readKdeDelay(m_configDir));
}

// Unknown and 0 are different states here, yet both are sent as 0; a receiver that must tell them
// apart asks seconds().
void DesktopIdleDelay::update(std::optional<double> seconds)
{
    if (seconds == m_seconds)
        return;
    m_seconds = seconds;
    emit changed(seconds.value_or(0));
}

} // namespace vespera::platform
