/*
 * Checks how a program path becomes the Exec value of a desktop entry, how such values are split
 * again, and how an entry's text is read. One table of paths serves two tests: the first compares
 * the written value, the second splits that value and expects the path back.
 */
#include "platform/linux/DesktopEntry.h"

#include <gtest/gtest.h>

using vespera::platform::DesktopEntry;

namespace {

struct ExecCase {
    const char* name;
    QString program;
    // Without a value the path cannot be written as an Exec line at all, and the test that reads
    // values back skips the row.
    std::optional<QString> value; // as it stands in the file
};

// Expected values worked out by hand from the desktop entry quoting rules: reserved
// characters force quotes, " ` $ \ are backslash-escaped inside them, % is doubled, and
// the string escaping then doubles every backslash.
const ExecCase kExecCases[] = {
    {"plain path", "/usr/bin/vespera", "/usr/bin/vespera"},
    {"space", "/opt/My Apps/vespera", R"("/opt/My Apps/vespera")"},
    {"double quote", R"(/opt/a"b)", R"("/opt/a\\"b")"},
    {"dollar", "/opt/$HOME/v", R"("/opt/\\$HOME/v")"},
    {"backslash", R"(/opt/back\slash)", R"("/opt/back\\\\slash")"},
    {"backtick", "/opt/tick`v", R"("/opt/tick\\`v")"},
    {"percent alone needs no quotes", "/opt/100%/v", "/opt/100%%/v"},
    {"percent inside quotes", "/opt/100% sure", R"("/opt/100%% sure")"},
    {"single quote and shell operators", "/opt/it's;a&b|c>d<e~(f)#*?",
     R"("/opt/it's;a&b|c>d<e~(f)#*?")"},
    {"newline and tab", "/opt/new\nline\ttab", R"("/opt/new\nline\ttab")"},
    {"equals sign cannot be a program", "/opt/a=b/vespera", std::nullopt},
    {"control character", QStringLiteral("/opt/bell\x07"), std::nullopt},
    {"empty", "", std::nullopt},
};

// Two layers add up in the expected values. The single backslash in the "backslash" row becomes
// two by quoting and four by string escaping, while a dollar sign gains one backslash that is then
// doubled to two.
TEST(DesktopEntryTest, ExecValueQuotesAndEscapesAsTheFormatRequires)
{
    for (const auto& c : kExecCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DesktopEntry::execValue({c.program}), c.value);
    }
}

TEST(DesktopEntryTest, ExecValueReadsBackAsTheSameProgram)
{
    for (const auto& c : kExecCases) {
        if (!c.value)
            continue;
        SCOPED_TRACE(c.name);
        // Splitting has to undo both layers and the doubled percent sign: /opt/100%%/v comes back
        // as /opt/100%/v.
        EXPECT_EQ(DesktopEntry::splitExecValue(*c.value), QStringList{c.program});
    }
}

TEST(DesktopEntryTest, SplitsCommandLinesOthersWrite)
{
    // Two blanks in a row produce no empty argument, and a field code such as %U is passed through
    // as it stands. An empty value is a valid, empty list, whereas an unclosed quote gives no
    // list.
    const struct {
        const char* name;
        QString value;
        std::optional<QStringList> arguments;
    } cases[] = {
        {"arguments", "vespera --hidden  -x", QStringList{"vespera", "--hidden", "-x"}},
        {"quoted program and field code", R"("/a b/c" %U)", QStringList{"/a b/c", "%U"}},
        {"unterminated quote", R"("/a b)", std::nullopt},
        {"empty", "", QStringList{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DesktopEntry::splitExecValue(c.value), c.arguments);
    }
}

TEST(DesktopEntryTest, StringEscapesRoundTrip)
{
    // The leading blank is written as \s, because blanks right after the equals sign are dropped
    // when an entry is read, as the Exec line in the next test shows.
    const QString value = QStringLiteral(" lead\\back\nnew\ttab\rcr");
    EXPECT_EQ(DesktopEntry::escapeString(value),
              QStringLiteral("\\slead\\\\back\\nnew\\ttab\\rcr"));
    EXPECT_EQ(DesktopEntry::unescapeString(DesktopEntry::escapeString(value)), value);
}

TEST(DesktopEntryTest, ReadsOnlyTheDesktopEntryGroup)
{
    // Mixes what a reader must cope with: CRLF and LF line ends, blanks around the equals sign, a
    // line without one, a repeated key, and other groups before and after the main one.
    const QString text = QStringLiteral("# comment\r\n"
                                        "[Desktop Action Other]\n"
                                        "Hidden=true\n"
                                        "[Desktop Entry]\r\n"
                                        "Name = Vespera\n"
                                        "Name[de]=Vespera DE\n"
                                        "Exec=  /usr/bin/vespera\n"
                                        "not a key line\n"
                                        "Name=Second\n"
                                        "[Desktop Action Quit]\n"
                                        "Exec=/bin/false\n");
    const auto keys = DesktopEntry::parseMainGroup(text);
    ASSERT_TRUE(keys);
    EXPECT_EQ(keys->value("Name"), "Vespera"); // the first occurrence counts
    EXPECT_EQ(keys->value("Name[de]"), "Vespera DE");
    EXPECT_EQ(keys->value("Exec"), "/usr/bin/vespera");
    EXPECT_FALSE(keys->contains("Hidden"));

    // Neither text has a usable main group: the first holds only keys outside it, and the second
    // header lacks its closing bracket.
    EXPECT_FALSE(DesktopEntry::parseMainGroup("Name=x\n[Other]\nExec=y\n"));
    EXPECT_FALSE(DesktopEntry::parseMainGroup("[Desktop Entry\nExec=y\n"));
}

} // namespace
