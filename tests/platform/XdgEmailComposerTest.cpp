/*
 * Checks the argument list built for xdg-email and how the tool is looked up on PATH. The
 * arguments are compared as a list, which shows that no shell quoting is added. The lookup uses a
 * stub script in a temporary directory, so no mail program is started.
 */
#include "platform/qt/XdgEmailComposer.h"

#include "ScopedEnvironment.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using vespera::platform::XdgEmailComposer;

namespace {

TEST(XdgEmailComposerTest, PassesEachPartAsItsOwnArgument)
{
    // Text a shell would act on must arrive untouched.
    const QString subject = "Vespera v1.0 bug report; rm -rf ~ $(id)";
    const QString body = "Please describe what happened:\n\n\n---\n\"quoted\" 'single' `tick`";
    const QString attachment = "/run/user/1000/Vesp-Diagnostics.txt";
    EXPECT_EQ(XdgEmailComposer::arguments({"support@vespera.app"}, subject, body, attachment),
              (QStringList{"--subject", subject, "--body", body, "--attach", attachment,
                           "support@vespera.app"}));
    // An empty attachment drops the option together with its value, and several addresses follow
    // the options one by one.
    EXPECT_EQ(XdgEmailComposer::arguments({"a@x.test", "b@x.test"}, "S", "B", ""),
              (QStringList{"--subject", "S", "--body", "B", "a@x.test", "b@x.test"}));
}

TEST(XdgEmailComposerTest, AvailableOnlyWhenXdgEmailIsOnThePath)
{
    QTemporaryDir emptyDir;
    QTemporaryDir toolDir;
    QFile tool(toolDir.path() + "/xdg-email");
    ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
    tool.write("#!/bin/sh\nexit 0\n");
    tool.close();
    tool.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // Created before PATH is changed, so both answers hold only if the lookup happens at the time
    // of the call.
    XdgEmailComposer composer;
    {
        ScopedEnvironment path("PATH", emptyDir.path().toUtf8());
        EXPECT_FALSE(composer.isAvailable());
        EXPECT_FALSE(composer.compose({"a@x.test"}, "S", "B", ""));
    }
    {
        ScopedEnvironment path("PATH", (emptyDir.path() + ":" + toolDir.path()).toUtf8());
        EXPECT_TRUE(composer.isAvailable());
    }
}

} // namespace
