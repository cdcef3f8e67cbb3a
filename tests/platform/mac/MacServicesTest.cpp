/*
 * Tests the small macOS adapters one by one: notification centres, login item, system facts,
 * bundle versions, mail and display sleep. Each test sets fields of the fake machine, calls the
 * adapter and checks the translated result, or what the fake recorded, such as mails and login
 * calls. Adapters are often created before the fields are set or changed, so these tests also
 * require that values are read at each call and not remembered from construction.
 */
#include "MacTestFixture.h"
#include "platform/mac/MacBundleInfo.h"
#include "platform/mac/MacDisplay.h"
#include "platform/mac/MacLoginItem.h"
#include "platform/mac/MacMailComposer.h"
#include "platform/mac/MacNotificationCenter.h"
#include "platform/mac/MacSystemInfo.h"

namespace vespera::platform::mac {
namespace {

using fakemac::Plist;

class MacServicesTest : public MacTest {
protected:
    void TearDown() override
    {
        MacTest::TearDown();
        // The centres are locals of the tests, so by now their destructors must have removed
        // whatever was still registered.
        EXPECT_TRUE(mac().observations.empty()) << "observers left registered";
    }
};

TEST_F(MacServicesTest, ObserversRunForTheirNameAndCentreUntilRemoved)
{
    MacNotificationCenter workspace(MacNotificationCenter::Which::Workspace);
    MacNotificationCenter application(MacNotificationCenter::Which::Default);
    int sleeps = 0, activations = 0;
    const auto sleep = workspace.addObserver(notifications::kWillSleep, [&] { ++sleeps; });
    // The token is dropped on purpose: this observer is never removed by hand.
    application.addObserver(notifications::kApplicationDidBecomeActive, [&] { ++activations; });
    ASSERT_NE(sleep, 0u);

    mac().post(VespCenterWorkspace, "NSWorkspaceWillSleepNotification");
    // Right name, wrong centre: sleeps must stay at 1, which shows that the two centres are kept
    // apart.
    mac().post(VespCenterDefault, "NSWorkspaceWillSleepNotification");
    mac().post(VespCenterDefault, "NSApplicationDidBecomeActiveNotification");
    EXPECT_EQ(sleeps, 1);
    EXPECT_EQ(activations, 1);

    workspace.removeObserver(sleep);
    workspace.removeObserver(sleep); // a second removal is ignored
    // A token that was never handed out must be ignored as well.
    workspace.removeObserver(12345);
    mac().post(VespCenterWorkspace, "NSWorkspaceWillSleepNotification");
    EXPECT_EQ(sleeps, 1);
    // The default centre's observer is removed with its centre.
}

TEST_F(MacServicesTest, AnUnreachableCentreGivesNoToken)
{
    // A centre that cannot be reached yields token 0, and removing 0 does nothing, so callers can
    // pass a token back without checking it.
    mac().centersMissing = true;
    MacNotificationCenter workspace(MacNotificationCenter::Which::Workspace);
    EXPECT_EQ(workspace.addObserver(notifications::kDidWake, [] {}), 0u);
    workspace.removeObserver(0);
}

TEST_F(MacServicesTest, LoginItemStatusAndRefusals)
{
    MacLoginItem item;
    // The bare numbers 7 and -1 stand for answers the adapter has no case for; they must fall back
    // to NotFound and not be cast into the enum.
    const std::pair<int, LoginItemStatus> statuses[] = {
        {VespLoginItemNotRegistered, LoginItemStatus::NotRegistered},
        {VespLoginItemEnabled, LoginItemStatus::Enabled},
        {VespLoginItemRequiresApproval, LoginItemStatus::RequiresApproval},
        {VespLoginItemNotFound, LoginItemStatus::NotFound},
        {7, LoginItemStatus::NotFound},
        {-1, LoginItemStatus::NotFound},
    };
    for (const auto& [bridge, expected] : statuses) {
        mac().loginStatus = bridge;
        EXPECT_EQ(item.status(), expected) << bridge;
    }

    QString error;
    EXPECT_TRUE(item.registerItem(&error));
    EXPECT_TRUE(error.isEmpty());
    mac().loginSucceeds = false;
    mac().loginError = "Operation not permitted";
    EXPECT_FALSE(item.unregisterItem(&error));
    EXPECT_EQ(error, QStringLiteral("Operation not permitted"));
    // The error pointer is optional, even when the call fails and there is text to report.
    EXPECT_FALSE(item.registerItem(nullptr));
    // Two registrations and one removal make 3; the six status reads above are not counted.
    EXPECT_EQ(mac().loginCalls, 3);
}

TEST_F(MacServicesTest, SystemFactsComeFromTheSystem)
{
    MacSystemInfo system;
    // The length 12 covers 7 characters, the NUL and "junk"; without it the string would end at
    // the NUL and the cut made by hardwareModel() would go untested.
    mac().model = std::string("Mac14,2\0junk", 12);
    mac().version = {14, 2, 1};
    mac().temporaryDirectory = "/var/folders/xy/abc/T/";
    EXPECT_EQ(system.hardwareModel(), QStringLiteral("Mac14,2"));
    const OperatingSystemVersion version = system.operatingSystemVersion();
    EXPECT_EQ(version.majorVersion, 14);
    EXPECT_EQ(version.minorVersion, 2);
    EXPECT_EQ(version.patchVersion, 1);
    // The trailing slash is removed, so a file name can be joined with one of its own.
    EXPECT_EQ(system.temporaryDirectory(), QStringLiteral("/var/folders/xy/abc/T"));

    mac().model.clear();
    mac().hasVersion = false;
    // A path that is not absolute is treated as no directory at all. Likewise an empty model gives
    // an empty string and a missing version gives major 0.
    mac().temporaryDirectory = "relative/T";
    EXPECT_EQ(system.hardwareModel(), QString());
    EXPECT_EQ(system.operatingSystemVersion().majorVersion, 0);
    EXPECT_EQ(system.temporaryDirectory(), std::nullopt);
}

TEST_F(MacServicesTest, BundleVersionsAreStringsOrNone)
{
    MacBundleInfo bundle;
    mac().bundle = {{"CFBundleShortVersionString", Plist::of("1.2.0")},
                    {"CFBundleVersion", Plist::of(42)}};
    EXPECT_EQ(bundle.shortVersionString(), QStringLiteral("1.2.0"));
    // The number 42 is not turned into "42".
    EXPECT_EQ(bundle.bundleVersion(), std::nullopt) << "a number is no version string";
    mac().bundle.clear();
    EXPECT_EQ(bundle.shortVersionString(), std::nullopt);
}

TEST_F(MacServicesTest, MailGoesToTheSharingServiceWithItsAttachment)
{
    MacMailComposer mail;
    EXPECT_TRUE(mail.isAvailable());
    EXPECT_TRUE(mail.compose({QStringLiteral("support@vespera.app")},
                             QStringLiteral("Vespera v1.0 bug report"), QStringLiteral("Päivää\n"),
                             QStringLiteral("/tmp/T/Vesp-Diagnostics.txt")));
    // No recipients and a null path are both valid; such a mail is still handed over.
    EXPECT_TRUE(mail.compose({}, QStringLiteral("s"), QStringLiteral("b"), QString()));
    // Stops the test here if a mail is missing, because the indexing below would read past the
    // end.
    ASSERT_EQ(mac().mails.size(), 2u);
    const auto& first = mac().mails[0];
    EXPECT_EQ(first.recipients, std::vector<std::string>{"support@vespera.app"});
    EXPECT_EQ(first.subject, "Vespera v1.0 bug report");
    // The body must arrive as UTF-8: each of the three "ä" takes the two bytes c3 a4.
    EXPECT_EQ(first.body, "P\xc3\xa4iv\xc3\xa4\xc3\xa4\n");
    EXPECT_EQ(first.attachment, "/tmp/T/Vesp-Diagnostics.txt");
    EXPECT_FALSE(mac().mails[1].hasAttachment) << "no file, no attachment";

    // The same composer must notice the change, and compose() must refuse by itself even if the
    // caller skipped isAvailable().
    mac().mailAvailable = false;
    EXPECT_FALSE(mail.isAvailable());
    EXPECT_FALSE(mail.compose({}, QStringLiteral("s"), QStringLiteral("b"), QString()));
}

TEST_F(MacServicesTest, DisplaySleepIsTheMainDisplays)
{
    MacDisplay display;
    EXPECT_FALSE(display.isMainDisplayAsleep());
    mac().displayAsleep = true;
    EXPECT_TRUE(display.isMainDisplayAsleep());
}

} // namespace
} // namespace vespera::platform::mac
