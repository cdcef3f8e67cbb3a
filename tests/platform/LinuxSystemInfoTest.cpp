/*
 * Runs LinuxSystemInfo against throwaway files and directories instead of the machine's own. Paths
 * go in through the constructor: the model files first, then the root for temporary directories,
 * then the os-release candidates. The static functions for private directories, versions and
 * pretty names are checked alone with tables of cases; the later calls of temporaryDirectory,
 * hardwareModel and describe show how those answers are combined and what is returned when nothing
 * can be read. Only the kernel line depends on the running system.
 */
#include "platform/qt/LinuxSystemInfo.h"

#include "ScopedEnvironment.h"

#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using vespera::platform::LinuxSystemInfo;

namespace {

// Gives each test an empty directory of its own, which QTemporaryDir deletes with the fixture.
class PrivateDirectoryTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running. An invalid root has an empty path, so
    // "/name" would then point at the top of the file system.
    void SetUp() override { ASSERT_TRUE(root.isValid()); }

    // Reports failures with EXPECT because the ASSERT macros cannot be used in a function that
    // returns a value; the path comes back even when a call failed.
    QString makeDirectory(const QString& name, mode_t mode) const
    {
        const QString path = root.path() + u'/' + name;
        EXPECT_EQ(::mkdir(QFile::encodeName(path).constData(), mode), 0);
        // With a umask of 022, mkdir turns a requested 0707 into 0705, and the "anyone may write"
        // case would no longer be about writing.
        EXPECT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0); // past the umask
        return path;
    }

    QTemporaryDir root;
    // New files belong to the effective user, so this is the owner the good cases must name.
    const uid_t me = ::geteuid();
};

// The owner is an argument, so me + 1 can play a second user without root rights or a change of
// ownership. Each refused row differs from the accepted one in one respect, such as an extra
// permission bit, the kind of file or the form of the path.
TEST_F(PrivateDirectoryTest, AcceptsOnlyAPrivateDirectoryOfTheUser)
{
    const QString good = makeDirectory("good", S_IRWXU);
    const QString file = root.path() + "/file";
    QFile(file).open(QIODevice::WriteOnly);
    const QString link = root.path() + "/link";
    // The target passes the check by itself, so a refusal of this path can only come from its
    // being a link.
    ASSERT_TRUE(QFile::link(good, link));
    const struct {
        const char* name;
        QString path;
        uid_t owner;
        bool accepted;
    } cases[] = {
        {"private", good, me, true},
        {"someone else's", good, me + 1, false},
        {"group may enter", makeDirectory("group", S_IRWXU | S_IXGRP), me, false},
        {"anyone may write", makeDirectory("world", S_IRWXU | S_IRWXO), me, false},
        {"sticky but shared", makeDirectory("sticky", S_IRWXU | S_IRWXG | S_IRWXO | S_ISVTX), me,
         false},
        {"a link to a private directory", link, me, false},
        {"a file", file, me, false},
        {"missing", root.path() + "/missing", me, false},
        {"relative", "relative/dir", me, false},
        {"empty", "", me, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Success hands back the path exactly as given. The last argument is false, so the missing
        // directory must be refused rather than created.
        EXPECT_EQ(LinuxSystemInfo::privateDirectory(c.path, c.owner, false),
                  c.accepted ? std::optional(c.path) : std::nullopt);
    }
}

TEST_F(PrivateDirectoryTest, CreatesAMissingDirectoryForTheUserOnly)
{
    const QString path = root.path() + "/fresh";
    ASSERT_EQ(LinuxSystemInfo::privateDirectory(path, me, true), path);
    struct stat info {};
    // lstat does not follow links, so the mode read here is that of the entry itself.
    ASSERT_EQ(::lstat(QFile::encodeName(path).constData(), &info), 0);
    // The mask drops the file type bits and leaves the permissions, which must be exactly 0700.
    EXPECT_EQ(info.st_mode & 0777, S_IRWXU);
    // An existing loose one is refused, not repaired.
    const QString loose = makeDirectory("loose", 0755);
    EXPECT_FALSE(LinuxSystemInfo::privateDirectory(loose, me, true));
}

// The rows share one fallback directory: the first row that needs it has it created, and the next
// one must accept the directory it finds there.
TEST_F(PrivateDirectoryTest, TemporaryDirectoryPrefersAUsableRuntimeDirectory)
{
    const QString runtime = makeDirectory("runtime", S_IRWXU);
    // Mode 01777, as on a usual /tmp: anyone may create entries, and the sticky bit keeps users
    // from removing each other's.
    const QString tempRoot = makeDirectory("tmp", S_IRWXU | S_IRWXG | S_IRWXO | S_ISVTX);
    // The user id keeps users of one shared root apart: for user 1000 the name is vespera-1000.
    const QString fallback = tempRoot + "/vespera-" + QString::number(me);
    const struct {
        const char* name;
        std::optional<QByteArray> runtimeDir;
        QString expected;
    } cases[] = {
        {"runtime directory", runtime.toUtf8(), runtime + "/vespera"},
        {"loose runtime directory", makeDirectory("loose runtime", 0755).toUtf8(), fallback},
        {"no runtime directory", std::nullopt, fallback},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Lives for one pass of the loop, so the old value is back before the next row sets its
        // own.
        ScopedEnvironment env("XDG_RUNTIME_DIR", c.runtimeDir);
        EXPECT_EQ(LinuxSystemInfo({}, tempRoot).temporaryDirectory(), c.expected);
    }

    // A directory of that name that others may change is not used.
    ScopedEnvironment env("XDG_RUNTIME_DIR", std::nullopt);
    // chmod fails on a missing path, so this also proves that the loop above left the fallback
    // directory in place.
    ASSERT_EQ(::chmod(QFile::encodeName(fallback).constData(), 0777), 0);
    EXPECT_FALSE(LinuxSystemInfo({}, tempRoot).temporaryDirectory());
}

// Missing parts count as 0 and text after the numbers is dropped: "5.15" gives 5, 15, 0 and
// "4.19.287+rpt1" gives 4, 19, 287. Text without a leading number gives three zeros instead of an
// error.
TEST(LinuxSystemInfoTest, ParsesVersionsIntoThreeNumbers)
{
    const struct {
        QString text;
        int major, minor, patch;
    } cases[] = {
        {"6.1.0-18-amd64", 6, 1, 0},   {"5.15", 5, 15, 0},   {"12", 12, 0, 0},
        {"4.19.287+rpt1", 4, 19, 287}, {"unknown", 0, 0, 0}, {"", 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        const auto v = LinuxSystemInfo::parseVersion(c.text);
        EXPECT_EQ(v.majorVersion, c.major);
        EXPECT_EQ(v.minorVersion, c.minor);
        EXPECT_EQ(v.patchVersion, c.patch);
    }
}

// Candidates are tried in the order given; a file that is missing or holds no text is passed over
// for the next one.
TEST(LinuxSystemInfoTest, ModelComesFromTheFirstFileWithText)
{
    QTemporaryDir root;
    // The QFile is closed when the lambda returns, so the bytes are on disk before anything reads
    // them.
    const auto write = [&](const char* name, const QByteArray& bytes) {
        const QString path = root.path() + u'/' + name;
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    };
    // The device tree ends its text with a NUL; DMI with a newline.
    const QString tree = write("model", QByteArray("Raspberry Pi 4 Model B Rev 1.4\0", 31));
    const QString dmi = write("product_name", "  ThinkPad X1 Carbon \n");
    // The file has a size of four bytes but no text, so a check for an empty file alone would stop
    // at it.
    const QString onlyNuls = write("nuls", QByteArray(4, '\0'));
    const QString missing = root.path() + "/missing";

    EXPECT_EQ(LinuxSystemInfo({tree, dmi}).hardwareModel(), "Raspberry Pi 4 Model B Rev 1.4");
    EXPECT_EQ(LinuxSystemInfo({missing, onlyNuls, dmi}).hardwareModel(), "ThinkPad X1 Carbon");
    EXPECT_EQ(LinuxSystemInfo({missing}).hardwareModel(), "");
}

} // namespace

// A non-empty PRETTY_NAME wins, then NAME, then the plain word "Linux". Quotes around a value are
// removed, and inside double quotes a backslash escape yields the character after it.
TEST(LinuxSystemInfoTest, DistributionIsThePrettyNameOfOsRelease)
{
    const struct {
        const char* name;
        QByteArray text;
        QString pretty;
    } cases[] = {
        {"double quotes",
         "NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n",
         "Debian GNU/Linux 12 (bookworm)"},
        {"single quotes", "PRETTY_NAME='Fedora Linux 39 (Workstation Edition)'",
         "Fedora Linux 39 (Workstation Edition)"},
        {"unquoted", "PRETTY_NAME=Arch\n", "Arch"},
        {"escapes in double quotes", R"(PRETTY_NAME="A \"quoted\" \$name\\")",
         R"(A "quoted" $name\)"},
        {"a comment is no value", "# PRETTY_NAME=\"Old\"\nNAME=Alpine\n", "Alpine"},
        {"only NAME", "NAME=\"openSUSE Tumbleweed\"\nID=opensuse", "openSUSE Tumbleweed"},
        {"empty PRETTY_NAME", "PRETTY_NAME=\"\"\nNAME=Gentoo", "Gentoo"},
        {"neither", "ID=custom\n", "Linux"},
        {"not text at all", QByteArray("\x00\xff\xfe=", 4), "Linux"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LinuxSystemInfo::prettyName(c.text), c.pretty) << c.name;
}

// The os-release candidates are also tried in order: the first path here does not exist, and the
// second supplies the name.
TEST(LinuxSystemInfoTest, DescribesDistributionKernelAndModel)
{
    QTemporaryDir dir;
    const QString osRelease = dir.filePath("os-release");
    const QString model = dir.filePath("model");
    {
        // The inner block closes both files, and so flushes them, before describe() reads them.
        QFile file(osRelease);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
        QFile modelFile(model);
        ASSERT_TRUE(modelFile.open(QIODevice::WriteOnly));
        modelFile.write("Apple MacBook Air (M2, 2022)\n");
    }
    const QString missing = dir.filePath("missing");
    const QStringList lines = LinuxSystemInfo({model}, dir.path(), {missing, osRelease}).describe();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0], "Distribution: Debian GNU/Linux 12 (bookworm)");
    // Only the start is compared, since what follows the parenthesis depends on the machine.
    EXPECT_TRUE(lines[1].startsWith("Kernel: Linux " + QSysInfo::kernelVersion() + " ("))
        << lines[1].toStdString();
    EXPECT_EQ(lines[2], "Model: Apple MacBook Air (M2, 2022)");

    // Nothing to read: said so, not guessed.
    EXPECT_EQ(LinuxSystemInfo({missing}, dir.path(), {missing}).describe(),
              (QStringList{"Distribution: unknown", lines[1], "Model: unknown"}));
    // The word "unknown" belongs to describe() alone; systemName() stays empty, so a caller can
    // tell that no name was found.
    EXPECT_TRUE(LinuxSystemInfo({missing}, dir.path(), {missing}).systemName().isEmpty());
}
