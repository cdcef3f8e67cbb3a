#include "ScopedEnvironment.h"
#include "common/FileSizeLimit.h"
#include "platform/DefaultsKeys.h"
#include "platform/InMemoryUserDefaults.h"
#include "platform/Settings.h"
#include "platform/qt/SettingsUserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace vespera;
using namespace vespera::platform;

namespace {

TEST(InMemoryUserDefaults, TypedReadsTellAbsentFromWrongType)
{
    InMemoryUserDefaults defaults;
    defaults.set("timeout", 30.0);
    defaults.set("flag", true);
    defaults.set("level", 5);
    defaults.set("text", QStringLiteral("30"));

    struct Case {
        const char* key;
        bool contains;
        std::optional<bool> boolean;
        std::optional<double> real;
        std::optional<qint64> integer;
    };
    // Numbers can be read as bools, so 30.0 and 5 give true, but a bool can't be read as a number.
    // A real without a fraction is also an integer, 30.0 giving 30. Text is not converted even
    // when it holds digits.
    const Case cases[] = {
        {"timeout", true, true, 30.0, 30},
        {"flag", true, true, std::nullopt, std::nullopt},
        {"level", true, true, 5.0, 5},
        {"text", true, std::nullopt, std::nullopt, std::nullopt}, // present, wrong type
        {"missing", false, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(defaults.contains(c.key), c.contains);
        EXPECT_EQ(defaults.boolValue(c.key), c.boolean);
        EXPECT_EQ(defaults.doubleValue(c.key), c.real);
        EXPECT_EQ(defaults.integerValue(c.key), c.integer);
    }
    // The ForKey reads can't report absence: a wrong type gives false and a missing key gives 0.
    EXPECT_FALSE(defaults.boolForKey("text"));
    EXPECT_EQ(defaults.integerForKey("missing"), 0);

    defaults.remove("timeout");
    EXPECT_FALSE(defaults.contains("timeout"));
}

TEST(SettingsUserDefaults, RoundTripsTypesThroughItsJsonFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("defaults.json");
    {
        // The writer lives only in this block, so it is gone before the file is opened and can't
        // write any more.
        SettingsUserDefaults defaults(path);
        defaults.set("wakeOnlyForKeystrokes", true);
        defaults.set("idleOffTimeout", 42.5);
        defaults.set("level", 7);
        defaults.set("gone", 1);
        defaults.remove("gone");
    }

    // On disk the values keep their JSON types.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject json = QJsonDocument::fromJson(file.readAll()).object();
    EXPECT_TRUE(json.value("wakeOnlyForKeystrokes").isBool());
    EXPECT_TRUE(json.value("idleOffTimeout").isDouble());
    EXPECT_EQ(json.value("level").toInteger(), 7);
    EXPECT_FALSE(json.contains("gone"));

    SettingsUserDefaults reread(path);
    EXPECT_EQ(reread.boolValue("wakeOnlyForKeystrokes"), true);
    EXPECT_FALSE(reread.doubleValue("wakeOnlyForKeystrokes").has_value()); // a bool is no number
    EXPECT_EQ(reread.doubleValue("idleOffTimeout"), 42.5);
    // 42.5 is not cut down to 42; a value with a fraction has no integer reading.
    EXPECT_FALSE(reread.integerValue("idleOffTimeout").has_value());
    EXPECT_EQ(reread.integerValue("level"), 7);
    EXPECT_FALSE(reread.contains("gone"));
}

// Gives a marker for a file that can't be opened, so that it isn't mistaken for an empty one,
// which is among the cases below.
QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// A failed ASSERT leaves only this helper and the calling test goes on. The bytes are flushed when
// the file object is destroyed, so they are on disk once this returns.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Includes hidden and special files so that a leftover temporary file can't go unnoticed, and
// sorts by name so that two listings can be compared.
QStringList entries(const QString& dir)
{
    return QDir(dir).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(SettingsUserDefaults, ADamagedFileIsMovedAsideWholeAndDefaultsAreUsed)
{
    // The array is valid JSON but not an object, so it counts as damaged, as does the empty file.
    // The NUL bytes are made with a count because a QByteArray built from a plain string ends at
    // the first NUL.
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"truncated", "{\"level\": 5, \"hasCompletedOnboarding\": tr"},
        {"trailing comma", "{\"level\": 5,}"},
        {"NUL padding", QByteArray("{\"level\": 5}\n") + QByteArray(4096, '\0')},
        {"only NULs", QByteArray(512, '\0')},
        {"random bytes", QByteArray::fromHex("8f3a00ffe1c2b4995d10")},
        {"an array", "[1, 2, 3]"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString path = dir.filePath("Vespera.json");
        writeFile(path, c.bytes);

        SettingsUserDefaults defaults(path);
        // Several cases still show a readable "level": 5, but no part of a damaged file is used.
        EXPECT_FALSE(defaults.contains("level"));
        const QString aside = defaults.movedAsideTo();
        ASSERT_FALSE(aside.isEmpty());
        EXPECT_TRUE(aside.startsWith(path + ".damaged-")) << aside.toStdString();
        EXPECT_EQ(contents(aside), c.bytes) << "nothing of the damaged file is lost";

        defaults.set("level", 3);
        EXPECT_EQ(SettingsUserDefaults(path).integerValue("level"), 3);
        EXPECT_EQ(contents(aside), c.bytes) << "the next write goes to a fresh file";
    }
}

TEST(SettingsUserDefaults, ASpecialFileAtThePathNeitherBlocksNorIsWrittenThrough)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Vespera.json");
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    SettingsUserDefaults defaults(path); // would hang in open() without O_NONBLOCK
    // The FIFO is moved aside like a damaged file. The next write therefore creates a regular file
    // at the path, from which 4 can be read back.
    EXPECT_FALSE(defaults.movedAsideTo().isEmpty());
    defaults.set("level", 4);
    EXPECT_EQ(SettingsUserDefaults(path).integerValue("level"), 4);
}

TEST(SettingsUserDefaults, AFullDiskKeepsTheOldFileWholeAndIsReported)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Vespera.json");
    {
        SettingsUserDefaults defaults(path);
        defaults.set("level", 9);
        defaults.set("hasCompletedOnboarding", true);
    }
    const QByteArray before = contents(path);
    const QStringList filesBefore = entries(dir.path());

    // Loaded while writing still works, so it holds both settings before the limit applies.
    SettingsUserDefaults defaults(path);
    {
        // Applies until the end of the block, so the write of 13 further down goes through.
        vespera::test::FileSizeLimit full(8); // less than one setting
        defaults.set("level", 12);
        EXPECT_FALSE(defaults.isSaved());
        // A removal needs a write too and fails in the same way. It has to be remembered until a
        // later write succeeds.
        defaults.remove("hasCompletedOnboarding");
        EXPECT_FALSE(defaults.isSaved());
    }
    EXPECT_EQ(contents(path), before) << "the old file stays whole";
    EXPECT_EQ(entries(dir.path()), filesBefore) << "no half-written file is left beside it";
    EXPECT_EQ(defaults.integerValue("level"), 12) << "the program goes on with the new value";

    defaults.set("level", 13); // space again: the next write saves everything
    EXPECT_TRUE(defaults.isSaved());
    SettingsUserDefaults reread(path);
    EXPECT_EQ(reread.integerValue("level"), 13);
    // The earlier removal reached the disk together with the later write, although it wasn't
    // repeated.
    EXPECT_FALSE(reread.contains("hasCompletedOnboarding"));
}

TEST(SettingsUserDefaults, ReadsOnlyItsOwnFileUnderAnAbsoluteConfigHome)
{
    QTemporaryDir home;
    const QString own = home.filePath(".config/Vespera/Vespera.json");
    // Where QSettings also looked: the organisation-wide file and the system-wide folders.
    const QString organisationWide = home.filePath(".config/Vespera.json");
    const QString systemWide = home.filePath("xdg/Vespera/Vespera.json");
    for (const QString& path : {organisationWide, systemWide}) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        // The planted key exists only in these two files, so finding it later would mean that one
        // of them had been read.
        writeFile(path, "{\"relaunchedForAutomaticUpdate\": true, \"level\": 20}");
    }
    // The variables must be set before the store is built, because it works out its path from
    // them. With XDG_CONFIG_HOME ignored for being relative, the path falls back to .config under
    // HOME.
    ScopedEnvironment homeVar("HOME", QFile::encodeName(home.path()));
    ScopedEnvironment dirs("XDG_CONFIG_DIRS", QFile::encodeName(home.filePath("xdg")));
    ScopedEnvironment relative("XDG_CONFIG_HOME", QByteArray("relative/config"));

    SettingsUserDefaults defaults(QStringLiteral("Vespera"), QStringLiteral("Vespera"));
    EXPECT_EQ(defaults.fileName(), own) << "a relative XDG_CONFIG_HOME is ignored";
    EXPECT_FALSE(defaults.contains("relaunchedForAutomaticUpdate"));
    defaults.remove("relaunchedForAutomaticUpdate");
    // The write must land in the store's own file, whose folder this test hasn't created.
    defaults.set("level", 2);
    EXPECT_EQ(SettingsUserDefaults(own).integerValue("level"), 2);
    EXPECT_FALSE(QDir(home.path()).exists("relative"));
}

TEST(SettingsUserDefaults, AFlagWrittenAsTextByHandReadsAsTheBooleanItNames)
{
    const struct {
        const char* json;         // the value as typed into the file
        std::optional<bool> flag; // none: the key's default
    } cases[] = {
        {"\"true\"", true},   {"\"TRUE\"", true}, {"\"True\"", true},  {"\"yes\"", true},
        {"\"YES\"", true},    {"\"1\"", true},    {"\" yes \"", true}, {"\"false\"", false},
        {"\"False\"", false}, {"\"no\"", false},  {"\"NO\"", false},   {"\"0\"", false},
        {"\"\"", {}},         {"\"on\"", {}},     {"\"2\"", {}},       {"\"truest\"", {}},
        {"\"y\"", {}},        {"\"1.0\"", {}},    {"null", {}},        {"[true]", {}},
        {"{\"a\": 1}", {}},   {"true", true},     {"0", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        QTemporaryDir dir;
        const QString path = dir.filePath("Vespera.json");
        const QByteArray text = QByteArray("{\"wakeOnlyForKeystrokes\": ") + c.json +
                                ", \"hasCompletedOnboarding\": " + c.json + ", \"level\": 4}";
        writeFile(path, text);

        SettingsUserDefaults store(path);
        EXPECT_EQ(store.boolValue(keys::kWakeOnlyForKeystrokes), c.flag);
        Settings settings(store);
        EXPECT_EQ(settings.wakeOnlyForKeystrokes(), c.flag.value_or(false));
        EXPECT_EQ(settings.hasCompletedOnboarding(), c.flag.value_or(false));

        // Saving another setting keeps the text as it was typed.
        settings.setLevel(6);
        settings.setWakeOnlyForKeystrokes(c.flag.value_or(false)); // no change, no write
        const QJsonObject expected = QJsonDocument::fromJson(text).object();
        const QJsonObject saved = QJsonDocument::fromJson(contents(path)).object();
        EXPECT_EQ(saved.value("wakeOnlyForKeystrokes"), expected.value("wakeOnlyForKeystrokes"));
        EXPECT_EQ(saved.value("hasCompletedOnboarding"), expected.value("hasCompletedOnboarding"));
        EXPECT_EQ(saved.value("level").toInteger(), 6);

        // The program's own writes are real booleans.
        settings.setHasCompletedOnboarding(!c.flag.value_or(false));
        EXPECT_TRUE(QJsonDocument::fromJson(contents(path))
                        .object()
                        .value("hasCompletedOnboarding")
                        .isBool());
    }
}

TEST(SettingsUserDefaults, AChangeMadeByAnotherProcessIsKept)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Vespera.json");
    SettingsUserDefaults first(path);
    first.set("level", 5);
    SettingsUserDefaults second(path); // the relaunched process
    second.set("relaunchedForAutomaticUpdate", false);
    // first was loaded before second wrote its key. Its write has to add the change to what the
    // file holds now; writing out its own older copy would lose relaunchedForAutomaticUpdate.
    first.set("idleOffTimeout", 30);
    SettingsUserDefaults reread(path);
    EXPECT_EQ(reread.boolValue("relaunchedForAutomaticUpdate"), false);
    EXPECT_EQ(reread.integerValue("idleOffTimeout"), 30);
}

} // namespace
