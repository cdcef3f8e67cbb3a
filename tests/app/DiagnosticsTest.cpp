#include "app/Diagnostics.h"

#include "app/AppState.h"
#include "app/ProductLinks.h"
#include "common/FileSizeLimit.h"
#include "common/LogCapture.h"
#include "common/QtPrinters.h"
#include "common/SimAppServices.h"
#include "engine/KeyboardBrightnessController.h"
#include "platform/DefaultsKeys.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <ostream>

namespace vespera {
namespace {

const QString kFixedDate = QStringLiteral("<date>");
// Handed to the report as a function in place of the real date, which would make the text differ
// from run to run.
QString fixedDateText()
{
    return kFixedDate;
}

// Returns a marker text when the file cannot be opened, so a missing file shows up in a comparison
// and is not mistaken for an empty one.
QString readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<unreadable>");
    return QString::fromUtf8(file.readAll());
}

// A registry whose driver entry lacks some properties; everything else passes through.
class RegistryWithout final : public platform::IORegistry {
public:
    // The inner registry is held by reference and must outlive this object.
    RegistryWithout(platform::IORegistry& inner, QStringList removed)
        : m_inner(inner)
        , m_removed(std::move(removed))
    {}
    platform::IOObject getMatchingService(const platform::ServiceMatching& m) override
    {
        return m_inner.getMatchingService(m);
    }
    platform::KernReturn getMatchingServices(const platform::ServiceMatching& m,
                                             platform::IOObject* it) override
    {
        return m_inner.getMatchingServices(m, it);
    }
    platform::IOObject iteratorNext(platform::IOObject it) override
    {
        return m_inner.iteratorNext(it);
    }
    // The inner call fills the table first and the removed keys are then taken out of it. The
    // table is written back even if the call failed, and its result is passed on unchanged, so
    // callers still see the failure.
    platform::KernReturn createProperties(platform::IOObject entry, QVariant* properties) override
    {
        const platform::KernReturn result = m_inner.createProperties(entry, properties);
        QVariantMap table = properties->toMap();
        for (const QString& key : m_removed)
            table.remove(key);
        *properties = table;
        return result;
    }
    // A single lookup has to hide the same keys as the full table, or a reader could still find a
    // removed property this way. A hidden key gives an invalid value without asking the inner
    // registry.
    QVariant createProperty(platform::IOObject entry, const QString& key) override
    {
        return m_removed.contains(key) ? QVariant() : m_inner.createProperty(entry, key);
    }
    platform::KernReturn serviceOpen(platform::IOObject s, quint32 t,
                                     platform::IOObject* c) override
    {
        return m_inner.serviceOpen(s, t, c);
    }
    platform::KernReturn serviceClose(platform::IOObject c) override
    {
        return m_inner.serviceClose(c);
    }
    platform::KernReturn objectRelease(platform::IOObject o) override
    {
        return m_inner.objectRelease(o);
    }

private:
    platform::IORegistry& m_inner;
    QStringList m_removed;
};

class DiagnosticsTest : public ::testing::Test {
protected:
    // The simulated Mac's private directory is the test's own, gone when the test ends.
    DiagnosticsTest() { sim.bundle.setTemporaryDirectory(m_privateDirectory.path()); }

    // Built on first use and then kept, so a test can still change the bundle, the defaults or the
    // faults before the state sees them. Settings that are meant to be present at launch must be
    // made before the first call, including the indirect ones through reportLines() and line().
    AppState& appState()
    {
        if (!m_state)
            m_state = std::make_unique<AppState>(sim.platform(), sim.technique(), sim.services());
        return *m_state;
    }
    QStringList reportLines()
    {
        return Diagnostics::buildReport(appState(), fixedDateText).split(QLatin1Char('\n'));
    }
    // Counts from 1, as a reader of the report would, while indexes into reportLines() count from
    // 0: line(22) is element 21. A number past the end gives an empty string instead of a crash.
    QString line(int number) { return reportLines().value(number - 1); }

    // The order of the members matters. They are destroyed from the last to the first, so the
    // state goes before the simulation it refers to, and the directory is removed at the very end.
    QTemporaryDir m_privateDirectory;
    SimAppServices sim;
    std::unique_ptr<AppState> m_state;
};

// The report of a machine with the backlight at the system's minimum brightness level
// plus seven, an inactivity timeout of five minutes and keystroke-only waking.
const QString kGoldenReport =
    QStringLiteral("Vespera Diagnostic Report\n"
                   "====================================\n"
                   "Generated: <date>\n"
                   "\n"
                   "App\n"
                   "---\n"
                   "Version: 1.4.2 (142)\n"
                   "macOS: 15.2.0\n"
                   "Mac Model: Mac15,6\n"
                   "\n"
                   "Brightness Engine\n"
                   "-----------------\n"
                   "CoreBrightness available: true\n"
                   "IOKit kbd-backlight available: true\n"
                   "IOKit high-period: 480\n"
                   "IOKit low-period: 480\n"
                   "IOKit enabled: true\n"
                   "Keyboard ID: 4294968453\n"
                   "Active backend: CoreBrightness\n"
                   "Current level: 18\n"
                   "Is active: true\n"
                   "Off after inactivity: 300 s (set in Vespera, macOS is 60 s)\n"
                   "Wake only for keystrokes: true\n"
                   "Ignore external keyboards: false\n"
                   "Off for inactivity now: false\n"
                   "Sleep sources: workspace sleep and wake notifications\n"
                   "Input sources: keyboard idle-dim time of the brightness framework\n"
                   "Display sleep: reported");

TEST_F(DiagnosticsTest, ReportLineByLine)
{
    // The system's own idle time and the stored settings are in place before appState() builds the
    // state for the first time.
    sim.mac.setIdleDimTime(60);
    sim.mac.defaults().set(keys::kIdleOffTimeout, 300.0);
    sim.mac.defaults().set(keys::kWakeOnlyForKeystrokes, true);
    appState().start();
    appState().brightnessController().setLevel(18);
    // Lets the change to level 18 finish, so the report shows settled values. The two periods are
    // then 480 and 480, which add up to the 960 that a fresh launch shows as 0 and 960.
    sim.mac.advance(2);

    const QString report = Diagnostics::buildReport(appState(), fixedDateText);
    // Compared as lists, so a failure points at the differing line instead of printing two long
    // texts.
    EXPECT_EQ(report.split(QLatin1Char('\n')), kGoldenReport.split(QLatin1Char('\n')));
    EXPECT_FALSE(report.endsWith(QLatin1Char('\n')));

    // With the real date, only line 3 differs.
    QStringList dated = Diagnostics::buildReport(appState()).split(QLatin1Char('\n'));
    // Stops the test before the index below could reach past the end of a shorter report.
    ASSERT_EQ(dated.size(), 28);
    EXPECT_TRUE(dated[2].startsWith(QStringLiteral("Generated: ")));
    EXPECT_GT(dated[2].size(), QStringLiteral("Generated: ").size());
    // With the date put back to the placeholder, the whole text must match, which shows that no
    // other line depends on the date function.
    dated[2] = QStringLiteral("Generated: <date>");
    EXPECT_EQ(dated.join(QLatin1Char('\n')), kGoldenReport);
}

TEST_F(DiagnosticsTest, ReportOfAFreshlyLaunchedProgram)
{
    // Nothing has called start() or set a level here, yet the report has its full 28 lines.
    const QStringList lines = reportLines();
    ASSERT_EQ(lines.size(), 28);
    EXPECT_EQ(lines[14], QStringLiteral("IOKit high-period: 0"));
    EXPECT_EQ(lines[15], QStringLiteral("IOKit low-period: 960"));
    EXPECT_EQ(lines[19], QStringLiteral("Current level: 0"));
    EXPECT_EQ(lines[20], QStringLiteral("Is active: false"));
    EXPECT_EQ(lines[22], QStringLiteral("Wake only for keystrokes: false"));
}

struct InactivityCase {
    const char* name;
    QVariant idleOffTimeout; // invalid: absent
    // A system time of 0 means that macOS never turns the light off, and the summary prints it as
    // "Never".
    double systemIdleDimTime;
    const char* summary;
};
void PrintTo(const InactivityCase& c, std::ostream* os)
{
    *os << c.name;
}

class DiagnosticsInactivityTest : public DiagnosticsTest,
                                  public ::testing::WithParamInterface<InactivityCase> {};

TEST_P(DiagnosticsInactivityTest, SummaryLine)
{
    const InactivityCase& c = GetParam();
    // Set before line() below, which builds the state.
    sim.mac.setIdleDimTime(c.systemIdleDimTime);
    if (c.idleOffTimeout.isValid())
        sim.mac.defaults().set(keys::kIdleOffTimeout, c.idleOffTimeout);
    EXPECT_EQ(line(22), QStringLiteral("Off after inactivity: ") + QLatin1String(c.summary));
}

// Fractions are cut off and not rounded: 90.5 gives 90 s and 45.9 gives 45 s. Zero and negative
// settings count as set but read as "Never", which differs from an absent setting, where the macOS
// time applies. The value 1e30 is far beyond a 64-bit integer and must be printed in full; the
// digits are those of the nearest double.
INSTANTIATE_TEST_SUITE_P(
    Cases, DiagnosticsInactivityTest,
    ::testing::Values(
        InactivityCase{"SetInVespera", 300.0, 60, "300 s (set in Vespera, macOS is 60 s)"},
        InactivityCase{"FractionDropped", 90.5, 0, "90 s (set in Vespera, macOS is Never)"},
        InactivityCase{"NeitherSet", QVariant(), 0, "Never (follows macOS, macOS is Never)"},
        InactivityCase{"FollowsMacOS", QVariant(), 45.9, "45 s (follows macOS, macOS is 45 s)"},
        InactivityCase{"SetToZero", 0.0, 60, "Never (set in Vespera, macOS is 60 s)"},
        InactivityCase{"Negative", -5.0, 60, "Never (set in Vespera, macOS is 60 s)"},
        InactivityCase{"IntegerSetting", 120, 30, "120 s (set in Vespera, macOS is 30 s)"},
        // A corrupted setting is ignored by the monitor, so the report follows macOS too.
        InactivityCase{"NotANumber", QStringLiteral("soon"), 60,
                       "60 s (follows macOS, macOS is 60 s)"},
        InactivityCase{"Huge", 1e30, 0,
                       "1000000000000000019884624838656 s (set in Vespera, macOS is Never)"}),
    [](const auto& tested) { return std::string(tested.param.name); });

// A missing monitor reads like one where neither side has set a time. The two namings differ in
// the wording alone.
TEST(DiagnosticsSummary, WithoutAMonitorInBothNamings)
{
    EXPECT_EQ(Diagnostics::inactivitySummary(nullptr, SystemNaming::mac()),
              QStringLiteral("Never (follows macOS, macOS is Never)"));
    EXPECT_EQ(Diagnostics::inactivitySummary(nullptr, SystemNaming::generic()),
              QStringLiteral("Never (follows the system, the system's is Never)"));
}

struct DriverCase {
    const char* name;
    // A plain function pointer, so the lambdas in the table below must not capture anything.
    void (*setUp)(sim::Faults&);
    // The expected text of the availability line, which depends on whether the driver entry is
    // found and not on whether its properties can be read.
    const char* available;
};
void PrintTo(const DriverCase& c, std::ostream* os)
{
    *os << c.name;
}

class DiagnosticsDriverTest : public DiagnosticsTest,
                              public ::testing::WithParamInterface<DriverCase> {};

TEST_P(DiagnosticsDriverTest, PropertyLinesReadNotAvailable)
{
    // The fault is switched on before reportLines() builds the state, so the program meets it from
    // the beginning.
    GetParam().setUp(sim.mac.faults());
    const QStringList lines = reportLines();
    EXPECT_EQ(lines[13], QStringLiteral("IOKit kbd-backlight available: ") +
                             QLatin1String(GetParam().available));
    EXPECT_EQ(lines.mid(14, 4), (QStringList{QStringLiteral("IOKit high-period: N/A"),
                                             QStringLiteral("IOKit low-period: N/A"),
                                             QStringLiteral("IOKit enabled: N/A"),
                                             QStringLiteral("Keyboard ID: N/A")}));
}

// Without an entry the driver is not available. With an entry whose properties cannot be read it
// still is, and the property lines alone lose their values.
INSTANTIATE_TEST_SUITE_P(
    Faults, DiagnosticsDriverTest,
    ::testing::Values(DriverCase{"NoDriverEntry", [](sim::Faults& f) { f.noDriverEntry = true; },
                                 "false"},
                      DriverCase{"PropertiesUnreadable",
                                 [](sim::Faults& f) { f.propertiesReadFails = true; }, "true"}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(DiagnosticsTest, ReportReleasesTheDriverEntryItLookedUp)
{
    // Builds the state before counting, so handles it keeps for itself are part of the baseline.
    appState();
    const int before = sim.mac.outstandingHandles();
    // The text is not needed; the call is made for the handles it opens and must release.
    reportLines();
    EXPECT_EQ(sim.mac.outstandingHandles(), before);
}

TEST_F(DiagnosticsTest, MissingHighPeriodAloneReadsNotAvailable)
{
    // One absent property must not take its neighbours with it: the low period is still read.
    sim.mac.faults().highPeriod = sim::Faults::HighPeriod::Absent;
    EXPECT_EQ(line(15), QStringLiteral("IOKit high-period: N/A"));
    EXPECT_EQ(line(16), QStringLiteral("IOKit low-period: 960"));
}

TEST_F(DiagnosticsTest, KeyboardIDFallsBackToDeviceID)
{
    // Declared before the machine parts and the state that use it, so it is destroyed after them.
    RegistryWithout registry(sim.mac.macApis().registry, {QStringLiteral("keyboard-id")});
    const platform::MacApis apis = sim.mac.macApis();
    // The same simulated interfaces with just the registry exchanged. The fixture's appState()
    // would use the unfiltered registry, so this test builds its own state.
    MacMachineParts withoutKeyboardID(
        {apis.loader, registry, apis.display, apis.input, apis.workspaceCenter},
        sim.mac.scheduler(), sim.mac.scheduler(), sim.mac.userDefaults());
    AppState state(withoutKeyboardID.platform(), withoutKeyboardID.technique(), sim.services());
    const QStringList lines =
        Diagnostics::buildReport(state, fixedDateText).split(QLatin1Char('\n'));
    // Differs from the 4294968453 of the complete report, so the test can tell which property the
    // number came from.
    EXPECT_EQ(lines[17], QStringLiteral("Keyboard ID: 4294968439")); // the DeviceID
}

TEST_F(DiagnosticsTest, ValuesWithLineBreaksStayOnTheirLine)
{
    // Holds a real line feed, a real carriage return, and then a backslash followed by the letter
    // n. In the report the two control characters become \n and \r, and the backslash is doubled,
    // so text that merely looks like an escape stays distinct from a real line break.
    sim.bundle.setBundleVersion(QStringLiteral("142\nInjected: yes\r\\n"));
    // U+2028 is Unicode's line separator, which some viewers show as a new line, so it has to be
    // escaped as well.
    sim.bundle.setHardwareModel(QStringLiteral("Mac15,6\nOther line\u2028"));
    const QStringList lines =
        Diagnostics::buildReport(appState(), fixedDateText).split(QLatin1Char('\n'));
    // A line break that got through would raise this count and shift the lines checked below.
    ASSERT_EQ(lines.size(), 28);
    EXPECT_EQ(lines[8], QStringLiteral(R"(Mac Model: Mac15,6\nOther line\u2028)"));
    EXPECT_EQ(lines[6], QStringLiteral(R"(Version: 1.4.2 (142\nInjected: yes\r\\n))"));
}

TEST_F(DiagnosticsTest, VersionLineWithoutBundleVersions)
{
    sim.bundle.setShortVersionString(std::nullopt);
    sim.bundle.setBundleVersion(std::nullopt);
    // Each half has its own fallback: "1.0" for the version and "unknown" for the build.
    EXPECT_EQ(line(7), QStringLiteral("Version: 1.0 (unknown)"));
}

TEST_F(DiagnosticsTest, SystemLines)
{
    sim.bundle.setOperatingSystemVersion({14, 0, 0});
    sim.bundle.setHardwareModel(QStringLiteral("Mac14,2"));
    // The zero parts of the version are printed too, so 14.0.0 is not shortened to 14.
    EXPECT_EQ(line(8), QStringLiteral("macOS: 14.0.0"));
    EXPECT_EQ(line(9), QStringLiteral("Mac Model: Mac14,2"));
}

TEST(DiagnosticsMacModel, EndsAtTheFirstNul)
{
    sim::SimBundleInfo system;
    system.setHardwareModel(QStringLiteral("Mac15,6") + QChar(u'\0') + QStringLiteral("junk"));
    EXPECT_EQ(system.describe().value(1), QStringLiteral("Mac Model: Mac15,6"));
    // An empty model leaves the label with nothing after it, and the line itself remains.
    system.setHardwareModel(QString());
    EXPECT_EQ(system.describe().value(1), QStringLiteral("Mac Model: "));
}

// --- export ---

TEST_F(DiagnosticsTest, CancelledExportCopiesExactlyTheReport)
{
    // Gives the clipboard older text to lose, and is itself the first of the three operations
    // expected below.
    sim.clipboard.setText(QStringLiteral("earlier"));
    // The save panel has been given no answer, which counts as a cancel, so the result is false
    // and the report goes to the clipboard.
    EXPECT_FALSE(Diagnostics::exportReport(appState(), fixedDateText));
    EXPECT_EQ(sim.savePanel.suggestedNames(), QStringList{QStringLiteral("Vesp-Diagnostics.txt")});
    EXPECT_EQ(sim.clipboard.text(), Diagnostics::buildReport(appState(), fixedDateText));
    EXPECT_EQ(sim.clipboard.operations(),
              (QStringList{QStringLiteral("setText"), QStringLiteral("clear"),
                           QStringLiteral("setText")}));
}

TEST_F(DiagnosticsTest, SavedExportWritesExactlyTheReport)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("chosen.txt"));
    // An existing file at the chosen path, so the save has to replace its content and not add to
    // it.
    QFile earlier(path);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("an older, longer report that must not shine through");
    earlier.close();
    sim.savePanel.answerWith(path);

    EXPECT_TRUE(Diagnostics::exportReport(appState(), fixedDateText));
    EXPECT_EQ(readFile(path), Diagnostics::buildReport(appState(), fixedDateText));
    // A save leaves the user's clipboard alone; copying belongs to the cancelled export.
    EXPECT_TRUE(sim.clipboard.operations().isEmpty());
}

TEST_F(DiagnosticsTest, ASaveOnAFullDiskLeavesTheEarlierFileWhole)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("chosen.txt"));
    QFile earlier(path);
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("the earlier report");
    earlier.close();
    sim.savePanel.answerWith(path);
    {
        test::FileSizeLimit full(64); // far less than a report
        LogCapture log("com.vesp.Diagnostics");
        EXPECT_FALSE(Diagnostics::exportReport(appState(), fixedDateText));
        EXPECT_EQ(log.texts(QtWarningMsg).size(), 1) << "the failure is reported";
    }
    EXPECT_EQ(sim.clipboard.text(), Diagnostics::buildReport(appState(), fixedDateText))
        << "the report is not lost";
    EXPECT_EQ(readFile(path), QStringLiteral("the earlier report"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::Hidden).size(), 1)
        << "no half-written file beside it";
}

TEST_F(DiagnosticsTest, AReportThatCannotBeSavedIsCopiedInstead)
{
    sim.savePanel.answerWith(QStringLiteral("/nonexistent-folder/Vesp-Diagnostics.txt"));
    EXPECT_FALSE(Diagnostics::exportReport(appState(), fixedDateText));
    EXPECT_EQ(sim.clipboard.text(), Diagnostics::buildReport(appState(), fixedDateText));
}

// --- bug report ---

// The report files in the private directory, oldest first.
QStringList reportFiles(const QString& directory)
{
    QStringList files;
    const QDir dir(directory);
    // Sorting by name gives the oldest first because the folder names sort in the order of their
    // creation. The file paths are put together without a check that the files exist, so callers
    // read them to be sure.
    for (const QString& folder :
         dir.entryList({Diagnostics::kReportFolderPrefix + '*'}, QDir::Dirs, QDir::Name))
        files << dir.filePath(folder + "/" + Diagnostics::kFileName);
    return files;
}

TEST_F(DiagnosticsTest, BugReportMailFileAndClipboard)
{
    Diagnostics::reportBug(appState(), fixedDateText);
    const QString report = Diagnostics::buildReport(appState(), fixedDateText);
    // The fixture's constructor has set the directory, so the optional holds a value here.
    const QStringList files = reportFiles(*sim.bundle.temporaryDirectory());
    ASSERT_EQ(files.size(), 1);
    const QString path = files.front();

    EXPECT_EQ(readFile(path), report);
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("Vesp-Diagnostics.txt"));
    // In Qt's permission bits, 0x0070 stands for the group and 0x0007 for others. A folder open to
    // the group for reading and entering would leave 0x0050 here and fail.
    EXPECT_EQ(QFileInfo(QFileInfo(path).absolutePath()).permissions() & 0x0077, 0)
        << "the report's folder is the user's alone";
    EXPECT_EQ(sim.clipboard.text(), report);
    EXPECT_EQ(sim.clipboard.operations(),
              (QStringList{QStringLiteral("clear"), QStringLiteral("setText")}));
    ASSERT_EQ(sim.mail.messages().size(), 1u);
    // A reference into the recorded messages, so no further mail may be sent while it is in use.
    const sim::SimMailComposer::Message& mail = sim.mail.messages().front();
    EXPECT_EQ(mail.recipients, QStringList{ProductLinks::contactEmail()});
    EXPECT_EQ(mail.subject, QStringLiteral("Vespera v1.4.2 bug report"));
    EXPECT_EQ(mail.body, QStringLiteral("Please describe what happened:\n\n\n---\n"
                                        "Diagnostics are attached. If your email client didn't "
                                        "attach the file, you can find it at:\n") +
                             path);
    EXPECT_EQ(mail.attachmentPath, path);
}

TEST_F(DiagnosticsTest, EachBugReportKeepsItsFileAndTheOldestArePruned)
{
    QStringList attached;
    for (int i = 0; i < Diagnostics::kKeptReports + 2; ++i) {
        // A different build number makes each report's text unique, so a file holding another
        // report's content would be noticed.
        sim.bundle.setBundleVersion(QString::number(100 + i));
        Diagnostics::reportBug(appState(), fixedDateText);
        attached << sim.mail.messages().back().attachmentPath;
    }
    const QStringList files = reportFiles(*sim.bundle.temporaryDirectory());
    // With five kept, the loop makes seven reports, builds 100 to 106. Dropping the first two
    // attachments leaves 102 to 106, in the order in which the folders sort.
    EXPECT_EQ(files, attached.mid(2)) << "the newest five stay, each with its own report";
    // The bundle still has the last build number, so the report built now matches the newest file.
    EXPECT_EQ(readFile(files.back()), Diagnostics::buildReport(appState(), fixedDateText));
    EXPECT_FALSE(QFileInfo::exists(attached.front()));
}

TEST_F(DiagnosticsTest, BugReportWithoutAMailServiceLeavesFileAndClipboard)
{
    sim.mail.setAvailable(false);
    Diagnostics::reportBug(appState(), fixedDateText);
    const QString report = Diagnostics::buildReport(appState(), fixedDateText);
    // No message was recorded, so the file and the clipboard are what remains for the user.
    EXPECT_TRUE(sim.mail.messages().empty());
    EXPECT_EQ(sim.clipboard.text(), report);
    const QStringList files = reportFiles(*sim.bundle.temporaryDirectory());
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(readFile(files.front()), report);
}

TEST_F(DiagnosticsTest, BugReportWithoutATemporaryDirectoryStillCopiesAndMails)
{
    // Overrides the directory set by the fixture, so there is no place to write a file at all.
    sim.bundle.setTemporaryDirectory(std::nullopt);
    Diagnostics::reportBug(appState(), fixedDateText);
    EXPECT_EQ(sim.clipboard.text(), Diagnostics::buildReport(appState(), fixedDateText));
    ASSERT_EQ(sim.mail.messages().size(), 1u);
    EXPECT_TRUE(sim.mail.messages().front().attachmentPath.isEmpty());
    // The body does not point at a file that is not there.
    EXPECT_FALSE(sim.mail.messages().front().body.contains(QStringLiteral("find it at")));
    EXPECT_TRUE(sim.mail.messages().front().body.endsWith(QStringLiteral("paste them here.")));
}

TEST_F(DiagnosticsTest, BugReportWhoseFileCannotBeWrittenMailsWithoutAnAttachment)
{
    QTemporaryDir scratch;
    ASSERT_TRUE(scratch.isValid());
    // A directory that is not there: the write fails.
    const QString missing = scratch.filePath(QStringLiteral("gone"));
    // Here a directory is named but does not exist, so the failure comes from the write itself and
    // not from a missing setting. The mail must turn out the same: no attachment and no path in
    // the text.
    sim.bundle.setTemporaryDirectory(missing);

    Diagnostics::reportBug(appState(), fixedDateText);

    const QString report = Diagnostics::buildReport(appState(), fixedDateText);
    EXPECT_EQ(sim.clipboard.text(), report);
    ASSERT_EQ(sim.mail.messages().size(), 1u);
    // Mail programs refuse a missing attachment; the report is on the clipboard instead.
    EXPECT_TRUE(sim.mail.messages().front().attachmentPath.isEmpty());
    EXPECT_FALSE(sim.mail.messages().front().body.contains(QStringLiteral("find it at")));
    // The program must not create the directory to make its write succeed.
    EXPECT_FALSE(QFileInfo::exists(missing));
}

} // namespace
} // namespace vespera
