/*
 * Checks how the desktop's idle delay is found, parsed and followed when it changes. The first two
 * tests cover the plain parsing functions. The KDE test edits configuration files in a temporary
 * directory, and the GNOME test combines a key file with a mocked dconf service on a private bus.
 * Both of these collect the changed signals in a list and compare it whole, so a missing, extra or
 * repeated signal fails the test.
 */
#include "platform/linux/DesktopIdleDelay.h"

#include "../ScopedEnvironment.h"
#include "DbusMock.h"
#include "Poll.h"
#include "PrivateBus.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <optional>

using vespera::platform::DesktopIdleDelay;

namespace {

// The file is closed on return, so the text is on disk before the caller goes on to rename it or
// send a signal.
bool writeFile(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text) == text.size();
}

TEST(DesktopIdleDelayTest, NamesTheDesktopFromItsList)
{
    using D = DesktopIdleDelay::Desktop;
    // The value is a list separated by colons, and one matching entry is enough: ubuntu:GNOME is
    // recognised by its second part.
    const std::pair<const char*, D> cases[] = {
        {"GNOME", D::gnome}, {"ubuntu:GNOME", D::gnome},
        {"KDE", D::kde},     {"X-Cinnamon", D::other},
        {"", D::other},      {"GNOME-Flashback:GNOME", D::gnome},
    };
    for (const auto& [name, desktop] : cases)
        EXPECT_EQ(DesktopIdleDelay::desktopOf(QString::fromLatin1(name)), desktop) << name;
}

TEST(DesktopIdleDelayTest, ParsesGsettingsOutput)
{
    // The type prefix is optional. Zero is a valid value and differs from no value, which is the
    // result for empty, negative or unknown text.
    EXPECT_EQ(DesktopIdleDelay::parseGsettingsValue("uint32 300\n"), 300.0);
    EXPECT_EQ(DesktopIdleDelay::parseGsettingsValue("0\n"), 0.0);
    EXPECT_EQ(DesktopIdleDelay::parseGsettingsValue(""), std::nullopt);
    EXPECT_EQ(DesktopIdleDelay::parseGsettingsValue("uint32 -5"), std::nullopt);
    EXPECT_EQ(DesktopIdleDelay::parseGsettingsValue("No such schema"), std::nullopt);
}

TEST(DesktopIdleDelayTest, KdeScreenOffTimeFollowsItsFile)
{
    QTemporaryDir config;
    // Plasma 5's file; a dimming time in another group must not be taken for it.
    ASSERT_TRUE(writeFile(config.filePath(QStringLiteral("powermanagementprofilesrc")),
                          "[AC][DimDisplay]\nidleTime=120000\n\n[AC][DPMSControl]\n"
                          "idleTime=600\nlockBeforeTurnOff=0\n\n[Battery][DPMSControl]\n"
                          "idleTime=300\n"));
    DesktopIdleDelay delay(DesktopIdleDelay::Desktop::kde, QDBusConnection(QString()),
                           config.path());
    // 600 can come only from the screen-off group for AC power; the dimming group holds 120000 and
    // the battery group 300.
    EXPECT_EQ(delay.seconds(), 600.0);
    QList<double> changes;
    QObject::connect(&delay, &DesktopIdleDelay::changed, [&](double s) { changes << s; });

    // Plasma 6's file wins once it exists; KDE writes it by renaming a new file over it.
    ASSERT_TRUE(writeFile(config.filePath(QStringLiteral("new")),
                          "[AC][Display]\nTurnOffDisplayIdleTimeoutSec=240\n"));
    ASSERT_TRUE(QFile::rename(config.filePath(QStringLiteral("new")),
                              config.filePath(QStringLiteral("powerdevilrc"))));
    ASSERT_TRUE(pollUntil([&] { return changes == QList<double>{240}; }));

    // The old file is removed right after this, with no event processing in between. If it stayed,
    // its 600 could be taken up again instead of the value becoming unknown.
    ASSERT_TRUE(writeFile(config.filePath(QStringLiteral("powerdevilrc")),
                          "[AC][Display]\nTurnOffDisplayIdleTimeoutSec=garbage\n"));
    ASSERT_TRUE(QFile::remove(config.filePath(QStringLiteral("powermanagementprofilesrc"))));
    // Nothing readable: the value is unknown and the idle input falls back to "never".
    ASSERT_TRUE(pollUntil([&] { return changes == QList<double>{240, 0}; }));
    // The signal carries 0 for an unknown value, while seconds() keeps it apart from a real zero.
    EXPECT_EQ(delay.seconds(), std::nullopt);
}

// GNOME's key read by the real gsettings (its keyfile backend here: dconf-service cannot write
// its database in this container), and followed on dconf's change signal, sent by a mock.
TEST(DesktopIdleDelayTest, GnomeIdleDelayIsReadAndFollowedOnDconfNotify)
{
    QTemporaryDir home;
    const QString keyfile = home.filePath(QStringLiteral("glib-2.0/settings/keyfile"));
    ASSERT_TRUE(QDir(home.path()).mkpath(QStringLiteral("glib-2.0/settings")));
    ASSERT_TRUE(writeFile(keyfile, "[org/gnome/desktop/session]\nidle-delay=uint32 120\n"));
    // Both variables must be set before the delay object is created, as the gsettings process it
    // relies on inherits them and finds the key file through them.
    ScopedEnvironment config("XDG_CONFIG_HOME", home.path().toUtf8());
    ScopedEnvironment backend("GSETTINGS_BACKEND", QByteArray("keyfile"));
    PrivateBus session{PrivateBus::Type::session};
    const QString writerPath = QStringLiteral("/ca/desrt/dconf/Writer/user");
    const QString writer = QStringLiteral("ca.desrt.dconf.Writer");
    auto dconf = DbusMock::plain(session, QStringLiteral("ca.desrt.dconf"), writerPath, writer);
    ASSERT_TRUE(dconf.isReady());

    DesktopIdleDelay delay(DesktopIdleDelay::Desktop::gnome, session.connect(), home.path());
    // The first value arrives asynchronously. The signal is connected only after it is there, so
    // the initial 120 does not end up in the list of changes.
    ASSERT_TRUE(pollUntil([&] { return delay.seconds().has_value(); }, 10000));
    EXPECT_EQ(delay.seconds(), 120.0);
    QList<double> changes;
    QObject::connect(&delay, &DesktopIdleDelay::changed, [&](double s) { changes << s; });

    // The file changes before any signal is sent, so a read at the wrong moment would already
    // deliver the new value and be noticed.
    ASSERT_TRUE(writeFile(keyfile, "[org/gnome/desktop/session]\nidle-delay=uint32 0\n"));
    // A change elsewhere is not read; one of the key (or of a folder above it) is.
    dconf.emitSignal(writerPath, writer, QStringLiteral("Notify"), QStringLiteral("sass"),
                     {QStringLiteral("/org/gnome/desktop/interface/"),
                      QStringList{QStringLiteral("clock-format")}, QStringLiteral("t1")});
    // Gives an unwanted read time to show itself; checking at once would pass even if one were
    // under way.
    settle();
    EXPECT_TRUE(changes.isEmpty());
    dconf.emitSignal(writerPath, writer, QStringLiteral("Notify"), QStringLiteral("sass"),
                     {QStringLiteral("/org/gnome/desktop/session/idle-delay"),
                      QStringList{QString()}, QStringLiteral("t2")});
    // The signal itself does not contain the number, so 0 proves that the key was read again.
    EXPECT_TRUE(pollUntil([&] { return changes == QList<double>{0}; }, 10000));
    EXPECT_TRUE(delay.describe().contains(QStringLiteral("idle-delay (0 s)")))
        << delay.describe().toStdString();
}

} // namespace
