#include "platform/InMemoryUserDefaults.h"
#include "platform/qt/SettingsUserDefaults.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gtest/gtest.h>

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
    EXPECT_FALSE(reread.integerValue("idleOffTimeout").has_value());
    EXPECT_EQ(reread.integerValue("level"), 7);
    EXPECT_FALSE(reread.contains("gone"));
}

TEST(SettingsUserDefaults, DamagedFileReadsAsEmpty)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("damaged.json");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\"level\": 5,,, not json");
    file.close();

    SettingsUserDefaults defaults(path);
    EXPECT_FALSE(defaults.contains("level"));
    defaults.set("level", 3);
    EXPECT_EQ(defaults.integerValue("level"), 3);
}

} // namespace
