#include "platform/linux/XdgAutostartLoginItem.h"

#include "ScopedEnvironment.h"
#include "common/FileSizeLimit.h"
#include "platform/linux/DesktopEntry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace vespera::platform {
// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// enum. Failed comparisons then show the numeric status.
void PrintTo(LoginItemStatus status, std::ostream* os)
{
    *os << "LoginItemStatus(" << static_cast<int>(status) << ")";
}
} // namespace vespera::platform

using vespera::platform::DesktopEntry;
using vespera::platform::LoginItemStatus;
using vespera::platform::XdgAutostartLoginItem;

namespace {

const QString kAppId = QStringLiteral("app.test.Vespera");

class XdgAutostartLoginItemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir().mkpath(config));
        // A path with every kind of character the Exec quoting has to handle.
        executable = makeFile(QStringLiteral(R"(My Apps/Vespera "beta" $HOME 100% it's\back)"));
    }

    // Creates missing parent directories and leaves an empty file without an execute bit. A test
    // that needs to run the program must write its content and set permissions itself.
    QString makeFile(const QString& relative) const
    {
        const QString path = root.path() + u'/' + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        return path;
    }

    // Opening with WriteOnly truncates, so each call replaces the previous entry whole. A failed
    // ASSERT here leaves only this helper, not the test that called it.
    void writeEntry(const QString& text) const
    {
        QDir().mkpath(config + QStringLiteral("/autostart"));
        QFile file(entryPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }

    // A missing file and an empty one compare equal through this helper, so tests that care about
    // the difference check for existence separately.
    QString readEntry() const
    {
        QFile file(entryPath);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // Builds a fresh object on each call, so a status read through it cannot come from something
    // an earlier object remembered.
    XdgAutostartLoginItem item() const { return {kAppId, QStringLiteral("Vespera"), executable}; }

    QTemporaryDir root;
    // The initialisers run in declaration order: config needs root, while entryPath and configHome
    // need config. Reordering these members would read one before it is built. The space in the
    // name puts the entry path itself through the same trouble as the program path.
    QString config = root.path() + QStringLiteral("/config home");
    QString entryPath =
        config + QStringLiteral("/autostart/") + kAppId + QStringLiteral(".desktop");
    // Set before the test body runs, and destroyed before root removes the directory it points to.
    ScopedEnvironment configHome{"XDG_CONFIG_HOME", config.toUtf8()};
    QString executable;
};

TEST_F(XdgAutostartLoginItemTest, RegisterWritesAQuotedEntryAndIsEnabled)
{
    auto loginItem = item();
    EXPECT_EQ(loginItem.status(), LoginItemStatus::NotRegistered);

    QString error;
    ASSERT_TRUE(loginItem.registerItem(&error)) << error.toStdString();

    const QString base = root.path();
    // Exec is escaped twice. Quoting first puts a backslash before a double quote, a dollar sign
    // or a backslash, then the string rules double every backslash: a dollar sign ends up with two
    // in front, and a single backslash becomes four. A percent sign is doubled because Exec uses
    // it for field codes. TryExec is a plain string, so only its backslash is doubled and the rest
    // stays as it is.
    EXPECT_EQ(readEntry(),
              QStringLiteral("[Desktop Entry]\n"
                             "Type=Application\n"
                             "Name=Vespera\n"
                             "Exec=env \"") +
                  base +
                  QStringLiteral(R"(/My Apps/Vespera \\"beta\\" \\$HOME 100%% it's\\\\back")") +
                  QStringLiteral("\nTryExec=") + base +
                  QStringLiteral(R"(/My Apps/Vespera "beta" $HOME 100% it's\\back)") +
                  QStringLiteral("\nTerminal=false\n"
                                 "X-Vespera-Managed=true\n"));
    EXPECT_EQ(loginItem.status(), LoginItemStatus::Enabled);
    // Registering again keeps it registered.
    EXPECT_TRUE(loginItem.registerItem(&error));
    EXPECT_EQ(loginItem.status(), LoginItemStatus::Enabled);
}

TEST_F(XdgAutostartLoginItemTest, StatusIsWhatTheDesktopWillDoAtTheNextLogin)
{
    const QString exec = *DesktopEntry::execValue({executable});
    const QString link = root.path() + QStringLiteral("/link to vespera");
    ASSERT_TRUE(QFile::link(executable, link));
    const struct {
        const char* name;
        QString text;
        LoginItemStatus expected;
    } cases[] = {
        {"ours", "[Desktop Entry]\nType=Application\nExec=" + exec + "\nX-Vespera-Managed=true\n",
         LoginItemStatus::Enabled},
        {"ours through a link to this executable",
         "[Desktop Entry]\nExec=" + *DesktopEntry::execValue({link}) + "\nX-Vespera-Managed=true\n",
         LoginItemStatus::Enabled},
        {"ours, explicitly not hidden",
         "[Desktop Entry]\nExec=" + exec + "\nHidden=false\nX-Vespera-Managed=true\n",
         LoginItemStatus::Enabled},
        {"ours but hidden",
         "[Desktop Entry]\nExec=" + exec + "\nHidden=true\nX-Vespera-Managed=true\n",
         LoginItemStatus::NotRegistered},
        {"ours but switched off for GNOME",
         "[Desktop Entry]\nExec=" + exec +
             "\nX-GNOME-Autostart-enabled=false\nX-Vespera-Managed=true\n",
         LoginItemStatus::NotRegistered},
        {"through env", "[Desktop Entry]\nExec=env " + exec + "\n", LoginItemStatus::Enabled},
        {"through env, setting variables first",
         "[Desktop Entry]\nExec=env GDK_BACKEND=x11 QT_SCALE_FACTOR=1 " + exec + "\n",
         LoginItemStatus::Enabled},
        {"ours for another executable",
         "[Desktop Entry]\nExec=/usr/bin/other\nX-Vespera-Managed=true\n",
         LoginItemStatus::NotRegistered},
        // Whoever wrote it, the desktop starts this program.
        {"not ours", "[Desktop Entry]\nExec=" + exec + "\n", LoginItemStatus::Enabled},
        {"not ours, hidden", "[Desktop Entry]\nExec=" + exec + "\nHidden=true\n",
         LoginItemStatus::NotRegistered},
        {"not ours, hidden as 1", "[Desktop Entry]\nExec=" + exec + "\nHidden=1\n",
         LoginItemStatus::NotRegistered},
        {"not ours, switched off for GNOME as 0",
         "[Desktop Entry]\nExec=" + exec + "\nX-GNOME-Autostart-enabled=0\n",
         LoginItemStatus::NotRegistered},
        {"broken quoting", "[Desktop Entry]\nExec=\"" + executable + "\nX-Vespera-Managed=true\n",
         LoginItemStatus::NotRegistered},
        {"no Exec", "[Desktop Entry]\nX-Vespera-Managed=true\n", LoginItemStatus::NotRegistered},
        {"not a desktop file", QString::fromLatin1("\x01\x02garbage\0\xff", 12),
         LoginItemStatus::NotRegistered},
        {"empty, as a full disk leaves it", "", LoginItemStatus::NotRegistered},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeEntry(c.text);
        EXPECT_EQ(item().status(), c.expected);
    }
}

TEST_F(XdgAutostartLoginItemTest, RegisterRewritesOurHiddenEntry)
{
    // Both the old path and the Hidden key have to go: if either survived, the status below would
    // still be NotRegistered.
    writeEntry("[Desktop Entry]\nExec=/old/place/vespera\nHidden=true\nX-Vespera-Managed=true\n");
    auto loginItem = item();
    EXPECT_TRUE(loginItem.registerItem(nullptr));
    EXPECT_EQ(loginItem.status(), LoginItemStatus::Enabled);
}

TEST_F(XdgAutostartLoginItemTest, UnregisterRemovesOnlyOurEntry)
{
    auto loginItem = item();
    ASSERT_TRUE(loginItem.registerItem(nullptr));
    QString error;
    EXPECT_TRUE(loginItem.unregisterItem(&error));
    // Checks the file itself, since a hidden entry left behind would also give NotRegistered.
    EXPECT_FALSE(QFile::exists(entryPath));
    EXPECT_EQ(loginItem.status(), LoginItemStatus::NotRegistered);
    // Nothing there: already unregistered.
    EXPECT_TRUE(loginItem.unregisterItem(&error));
}

TEST_F(XdgAutostartLoginItemTest, TheUsersChoiceWinsOverAnotherEntryForThisProgram)
{
    const QString exec = *DesktopEntry::execValue({executable});
    auto loginItem = item();

    // An entry of someone else's that starts the program: shown on, and "off" wins.
    writeEntry("[Desktop Entry]\nType=Application\nExec=" + exec + "\n");
    ASSERT_EQ(loginItem.status(), LoginItemStatus::Enabled);
    EXPECT_TRUE(loginItem.unregisterItem(nullptr));
    EXPECT_EQ(loginItem.status(), LoginItemStatus::NotRegistered);
    // An unmarked entry that starts this program is not simply deleted: it is replaced by the
    // hidden form of our own text, which the argument true selects.
    EXPECT_EQ(readEntry(), *loginItem.desktopFileText(true)) << "ours, hidden, in its place";

    // Someone else's hidden entry: shown off, and "on" wins.
    writeEntry("[Desktop Entry]\nType=Application\nExec=" + exec + "\nHidden=true\n");
    ASSERT_EQ(loginItem.status(), LoginItemStatus::NotRegistered);
    EXPECT_TRUE(loginItem.registerItem(nullptr));
    EXPECT_EQ(loginItem.status(), LoginItemStatus::Enabled);
    EXPECT_EQ(readEntry(), *loginItem.desktopFileText());

    // Turning off again removes our own entry.
    EXPECT_TRUE(loginItem.unregisterItem(nullptr));
    // By now the file carries our marker and no system-wide entry exists, so switching off deletes
    // it where the first round above left a hidden one.
    EXPECT_FALSE(QFileInfo::exists(entryPath));
}

// Startup-application tools copy the application's own entry, which names the program
// only: the desktop finds it on PATH.
TEST_F(XdgAutostartLoginItemTest, AnEntryNamingTheProgramIsTheOneFoundOnThePath)
{
    const auto makeProgram = [&](const QString& relative) {
        const QString path = makeFile(relative);
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return path;
    };
    const QString program = makeProgram("bin/vespera");
    makeProgram("other bin/vespera");
    const QString bin = root.path() + QStringLiteral("/bin");
    const QString otherBin = root.path() + QStringLiteral("/other bin");
    const struct {
        const char* name;
        QString path;
        const char* exec;
        LoginItemStatus expected;
    } cases[] = {
        {"found on the path", bin, "vespera", LoginItemStatus::Enabled},
        {"through env", bin, "env FOO=1 vespera", LoginItemStatus::Enabled},
        {"another program of that name comes first", otherBin + u':' + bin, "vespera",
         LoginItemStatus::NotRegistered},
        {"not on the path", otherBin, "vespera-other", LoginItemStatus::NotRegistered},
    };
    XdgAutostartLoginItem loginItem(kAppId, "Vespera", program);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnvironment path("PATH", c.path.toUtf8());
        writeEntry(QStringLiteral("[Desktop Entry]\nType=Application\nExec=") +
                   QLatin1String(c.exec) + u'\n');
        EXPECT_EQ(loginItem.status(), c.expected);
    }

    // Switched off, the copied entry is shadowed by ours, hidden.
    ScopedEnvironment path("PATH", bin.toUtf8());
    writeEntry("[Desktop Entry]\nType=Application\nExec=vespera\n");
    EXPECT_TRUE(loginItem.unregisterItem(nullptr));
    EXPECT_EQ(loginItem.status(), LoginItemStatus::NotRegistered);
    EXPECT_EQ(readEntry(), *loginItem.desktopFileText(true));
}

TEST_F(XdgAutostartLoginItemTest, ASystemWideEntryIsShadowedWhenSwitchedOff)
{
    const QString systemDir = root.path() + QStringLiteral("/system xdg");
    // The desktop searches these directories after the user's own, and a file in the user's
    // directory hides one of the same name here.
    ScopedEnvironment dirs("XDG_CONFIG_DIRS", systemDir.toUtf8());
    QDir().mkpath(systemDir + "/autostart");
    QFile system(systemDir + "/autostart/" + kAppId + ".desktop");
    ASSERT_TRUE(system.open(QIODevice::WriteOnly));
    system.write(
        ("[Desktop Entry]\nType=Application\nExec=" + *DesktopEntry::execValue({executable}) + "\n")
            .toUtf8());
    // Flushes the text to disk before status reads it.
    system.close();

    auto loginItem = item();
    EXPECT_EQ(loginItem.status(), LoginItemStatus::Enabled) << "the desktop starts it from there";
    EXPECT_TRUE(loginItem.unregisterItem(nullptr));
    EXPECT_EQ(loginItem.status(), LoginItemStatus::NotRegistered);
    EXPECT_TRUE(QFileInfo::exists(entryPath)) << "removing ours would bring the system one back";
    // Replaces the hidden entry that the previous step wrote, so switching off can be undone.
    EXPECT_TRUE(loginItem.registerItem(nullptr));
    EXPECT_EQ(loginItem.status(), LoginItemStatus::Enabled);
}

TEST_F(XdgAutostartLoginItemTest, AnEntryForAnotherProgramUnderOurNameIsLeftAlone)
{
    const QString foreign = "[Desktop Entry]\nType=Application\nExec=/usr/bin/other\n";
    writeEntry(foreign);
    auto loginItem = item();
    QString error;
    // The entry neither has our marker nor starts this program, so registering refuses and gives a
    // reason. Compare the test on the user's choice, where an unmarked entry that does start this
    // program is replaced.
    EXPECT_FALSE(loginItem.registerItem(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(loginItem.unregisterItem(nullptr)) << "it does not start us: already off";
    EXPECT_EQ(readEntry(), foreign);
}

TEST_F(XdgAutostartLoginItemTest, APlantedLinkIsReplacedNeverWrittenThrough)
{
    const QString marked = makeFile("outside/marked.txt");
    {
        QFile file(marked);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("precious");
    }
    QDir().mkpath(config + "/autostart");
    // Opening the entry path for writing would follow this link and truncate the file outside. The
    // checks below therefore look at both ends: the entry is no longer a link, and the target
    // keeps its text.
    ASSERT_TRUE(QFile::link(marked, entryPath));
    auto loginItem = item();
    EXPECT_TRUE(loginItem.registerItem(nullptr));
    EXPECT_FALSE(QFileInfo(entryPath).isSymLink());
    QFile file(marked);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "precious");
    EXPECT_EQ(loginItem.status(), LoginItemStatus::Enabled);
}

TEST_F(XdgAutostartLoginItemTest, AFifoAtTheEntryPathNeverBlocks)
{
    QDir().mkpath(config + "/autostart");
    // Opening a FIFO for reading waits until someone opens it for writing, which nobody does here.
    // Each call below has to get by without such an open, or the test never ends.
    ASSERT_EQ(::mkfifo(QFile::encodeName(entryPath).constData(), 0600), 0);
    auto loginItem = item();
    EXPECT_EQ(loginItem.status(), LoginItemStatus::NotRegistered); // would hang in open()
    EXPECT_TRUE(loginItem.unregisterItem(nullptr));
    // The FIFO must give way to a regular file, or the status after it could not be Enabled.
    EXPECT_TRUE(loginItem.registerItem(nullptr));
    EXPECT_EQ(loginItem.status(), LoginItemStatus::Enabled);
}

TEST_F(XdgAutostartLoginItemTest, AFullDiskKeepsTheEntryAndAnEmptyOneOfOursRecovers)
{
    auto loginItem = item();
    writeEntry("[Desktop Entry]\nExec=/old/place/vespera\nHidden=true\nX-Vespera-Managed=true\n");
    const QString before = readEntry();
    {
        // The limit applies to this block only, so the entries written further down are not
        // affected by it.
        vespera::test::FileSizeLimit full(16);
        QString error;
        EXPECT_FALSE(loginItem.registerItem(&error));
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_EQ(readEntry(), before) << "the old entry stays whole";
    // Hidden files are counted too, so a temporary file left beside the entry by the failed write
    // would show up as a second one.
    EXPECT_EQ(QDir(config + "/autostart").entryList(QDir::Files | QDir::Hidden).size(), 1);

    // What an earlier version left on a full disk: an empty entry of its own.
    writeEntry("");
    EXPECT_EQ(loginItem.status(), LoginItemStatus::NotRegistered);
    // An empty file has no marker, yet it is handled as our own: unregistering deletes it, and
    // registering below overwrites it instead of refusing as it does for another program's entry.
    EXPECT_TRUE(loginItem.unregisterItem(nullptr));
    EXPECT_FALSE(QFileInfo::exists(entryPath));
    writeEntry("");
    EXPECT_TRUE(loginItem.registerItem(nullptr));
    EXPECT_EQ(loginItem.status(), LoginItemStatus::Enabled);
}

// The written entry as the freedesktop.org rules and GLib's launcher take it: it validates,
// and `gio launch` starts the very program, for paths with every awkward character.
TEST_F(XdgAutostartLoginItemTest, TheDesktopToolsAcceptAndLaunchTheEntry)
{
    const QString validate = QStandardPaths::findExecutable("desktop-file-validate");
    const QString gio = QStandardPaths::findExecutable("gio");
    if (validate.isEmpty() || gio.isEmpty())
        GTEST_SKIP() << "desktop-file-validate (desktop-file-utils) or gio (libglib2.0-bin) "
                        "is not installed";
    // Each script writes the path it was started with here, so the test can compare what was
    // launched with what was registered.
    const QString ran = root.path() + QStringLiteral("/ran");
    const char* const paths[] = {
        "plain/vespera",
        "with space/Vespera App",
        "100% sure/vespera",
        R"(quotes "and" 'single'/vespera)",
        R"(dollar $HOME and `tick`/vespera)",
        R"(back\slash/vespera)",
    };
    for (const char* relative : paths) {
        SCOPED_TRACE(relative);
        const QString program = makeFile(QString::fromUtf8(relative));
        {
            // The inner block closes the file before launch, so the whole script is on disk and no
            // longer open for writing when it is run.
            QFile script(program);
            ASSERT_TRUE(script.open(QIODevice::WriteOnly));
            script.write(("#!/bin/sh\necho \"$0\" > '" + ran + "'\n").toUtf8());
        }
        // The entry names this file in TryExec, and desktops pass over an entry whose TryExec is
        // not executable.
        QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        // Removes the result of the previous path. Otherwise the wait below would end at once on
        // old text.
        QFile::remove(ran);
        XdgAutostartLoginItem loginItem(kAppId, "Vespera", program);
        ASSERT_TRUE(loginItem.registerItem(nullptr));

        QProcess check;
        check.start(validate, {entryPath});
        ASSERT_TRUE(check.waitForFinished(10000));
        EXPECT_EQ(check.exitCode(), 0) << check.readAllStandardOutput().toStdString();
        // Warnings can be printed with an exit code of zero, so silence is required as well.
        EXPECT_EQ(check.readAllStandardOutput(), "");

        QProcess launch;
        launch.start(gio, {QStringLiteral("launch"), entryPath});
        ASSERT_TRUE(launch.waitForFinished(10000));
        EXPECT_EQ(launch.exitCode(), 0) << launch.readAllStandardError().toStdString();
        QFile out(ran);
        // gio may return before the program has written anything, so this waits up to 100 times 50
        // ms, or 5 seconds. The size is checked too, because the shell creates the file before
        // echo fills it.
        for (int i = 0; i < 100 && !(out.exists() && out.size() > 0); ++i)
            QThread::msleep(50);
        ASSERT_TRUE(out.open(QIODevice::ReadOnly)) << "gio launch did not start the program";
        EXPECT_EQ(QString::fromUtf8(out.readAll()).trimmed(), program);
    }
}

TEST_F(XdgAutostartLoginItemTest, FailuresAreReportedWithAReason)
{
    const struct {
        const char* name;
        std::function<void()> arrange;
        QString executable;
    } cases[] = {
        {"autostart directory cannot be made",
         [&] {
             QFile f(config + "/autostart");
             f.open(QIODevice::WriteOnly);
         },
         executable},
        {"entry path is a directory", [&] { QDir().mkpath(entryPath); }, executable},
        {"program path with an equals sign", [] {}, makeFile("bin=x/vespera")},
        // Written through env, which would take the path for a variable to set.
        {"program path with an equals and a percent sign", [] {}, makeFile("bin=x 100%/vespera")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(config).removeRecursively();
        QDir().mkpath(config);
        c.arrange();
        XdgAutostartLoginItem loginItem(kAppId, "Vespera", c.executable);
        QString error;
        EXPECT_FALSE(loginItem.registerItem(&error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(loginItem.status(), LoginItemStatus::NotRegistered);
    }
}

TEST(XdgAutostartLocationTest, FollowsTheBaseDirectoryRules)
{
    ScopedEnvironment home("HOME", QByteArray("/home/someone"));
    const QString defaultPath = "/home/someone/.config/autostart/" + kAppId + ".desktop";
    // The optional separates a variable that is unset from one set to an empty value. Both must
    // lead to the default under HOME, as must a relative path.
    const struct {
        const char* name;
        std::optional<QByteArray> configHome;
        QString expected;
    } cases[] = {
        {"set", QByteArray("/custom/config"), "/custom/config/autostart/" + kAppId + ".desktop"},
        {"unset", std::nullopt, defaultPath},
        {"empty", QByteArray(""), defaultPath},
        {"relative is ignored", QByteArray("relative/config"), defaultPath},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnvironment configHome("XDG_CONFIG_HOME", c.configHome);
        EXPECT_EQ(XdgAutostartLoginItem(kAppId, "Vespera", "/usr/bin/vespera").desktopFilePath(),
                  c.expected);
    }
}

} // namespace
