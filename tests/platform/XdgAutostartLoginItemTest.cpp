#include "platform/linux/XdgAutostartLoginItem.h"

#include "ScopedEnvironment.h"
#include "platform/linux/DesktopEntry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vespera::platform {
void PrintTo(LoginItemStatus status, std::ostream* os)
{
    *os << "LoginItemStatus(" << static_cast<int>(status) << ")";
}
} // namespace vespera::platform

using vespera::platform::DesktopEntry;
using vespera::platform::LoginItemStatus;
using vespera::platform::XdgAutostartLoginItem;

namespace {

const QString appId = QStringLiteral("app.test.Vespera");

class XdgAutostartLoginItemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir().mkpath(config));
        // A path with every kind of character the Exec quoting has to handle.
        executable = makeFile(QStringLiteral(R"(My Apps/Vespera "beta" $HOME 100% it's\back)"));
    }

    QString makeFile(const QString& relative) const
    {
        const QString path = root.path() + u'/' + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        return path;
    }

    void writeEntry(const QString& text) const
    {
        QDir().mkpath(config + QStringLiteral("/autostart"));
        QFile file(entryPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    }

    QString readEntry() const
    {
        QFile file(entryPath);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    XdgAutostartLoginItem item() const { return {appId, QStringLiteral("Vespera"), executable}; }

    QTemporaryDir root;
    QString config = root.path() + QStringLiteral("/config home");
    QString entryPath = config + QStringLiteral("/autostart/") + appId + QStringLiteral(".desktop");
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
    EXPECT_EQ(readEntry(),
              QStringLiteral("[Desktop Entry]\n"
                             "Type=Application\n"
                             "Name=Vespera\n"
                             "Exec=\"") +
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

TEST_F(XdgAutostartLoginItemTest, StatusIsEnabledOnlyForOurVisibleEntryForThisExecutable)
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
        {"ours for another executable",
         "[Desktop Entry]\nExec=/usr/bin/other\nX-Vespera-Managed=true\n",
         LoginItemStatus::NotRegistered},
        {"not ours", "[Desktop Entry]\nExec=" + exec + "\n", LoginItemStatus::NotRegistered},
        {"marker false", "[Desktop Entry]\nExec=" + exec + "\nX-Vespera-Managed=false\n",
         LoginItemStatus::NotRegistered},
        {"marker in another group",
         "[Desktop Entry]\nExec=" + exec + "\n[Desktop Action A]\nX-Vespera-Managed=true\n",
         LoginItemStatus::NotRegistered},
        {"broken quoting", "[Desktop Entry]\nExec=\"" + executable + "\nX-Vespera-Managed=true\n",
         LoginItemStatus::NotRegistered},
        {"no Exec", "[Desktop Entry]\nX-Vespera-Managed=true\n", LoginItemStatus::NotRegistered},
        {"not a desktop file", QString::fromLatin1("\x01\x02garbage\0\xff", 12),
         LoginItemStatus::NotRegistered},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeEntry(c.text);
        EXPECT_EQ(item().status(), c.expected);
    }
}

TEST_F(XdgAutostartLoginItemTest, RegisterRewritesOurHiddenEntry)
{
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
    EXPECT_FALSE(QFile::exists(entryPath));
    EXPECT_EQ(loginItem.status(), LoginItemStatus::NotRegistered);
    // Nothing there: already unregistered.
    EXPECT_TRUE(loginItem.unregisterItem(&error));
}

TEST_F(XdgAutostartLoginItemTest, NeverRemovesOrOverwritesAnEntryThatIsNotOurs)
{
    const QString foreign =
        "[Desktop Entry]\nType=Application\nExec=" + *DesktopEntry::execValue({executable}) +
        "\nHidden=true\n";
    writeEntry(foreign);
    auto loginItem = item();

    QString error;
    EXPECT_FALSE(loginItem.unregisterItem(&error));
    EXPECT_FALSE(error.isEmpty());
    error.clear();
    EXPECT_FALSE(loginItem.registerItem(&error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(readEntry(), foreign);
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(config).removeRecursively();
        QDir().mkpath(config);
        c.arrange();
        XdgAutostartLoginItem loginItem(appId, "Vespera", c.executable);
        QString error;
        EXPECT_FALSE(loginItem.registerItem(&error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(loginItem.status(), LoginItemStatus::NotRegistered);
    }
}

TEST(XdgAutostartLocationTest, FollowsTheBaseDirectoryRules)
{
    ScopedEnvironment home("HOME", QByteArray("/home/someone"));
    const QString defaultPath = "/home/someone/.config/autostart/" + appId + ".desktop";
    const struct {
        const char* name;
        std::optional<QByteArray> configHome;
        QString expected;
    } cases[] = {
        {"set", QByteArray("/custom/config"), "/custom/config/autostart/" + appId + ".desktop"},
        {"unset", std::nullopt, defaultPath},
        {"empty", QByteArray(""), defaultPath},
        {"relative is ignored", QByteArray("relative/config"), defaultPath},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedEnvironment configHome("XDG_CONFIG_HOME", c.configHome);
        EXPECT_EQ(XdgAutostartLoginItem(appId, "Vespera", "/usr/bin/vespera").desktopFilePath(),
                  c.expected);
    }
}

} // namespace
