/*
 * Checks the folder a save panel starts in by pointing the environment at a temporary home, first
 * without and then with a Documents folder.
 */
#include "platform/qt/QtSavePanel.h"

#include "ScopedEnvironment.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using vespera::platform::QtSavePanel;

// A home of its own, with no user-dirs file: the documents folder is ~/Documents.
TEST(QtSavePanel, OpensInDocumentsOrElseAtHome)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const ScopedEnvironment homeVar("HOME", home.path().toUtf8());
    const ScopedEnvironment config("XDG_CONFIG_HOME", (home.path() + "/.config").toUtf8());
    const ScopedEnvironment documents("XDG_DOCUMENTS_DIR", std::nullopt);

    // Comparing QDir objects compares directories, so a trailing slash makes no difference.
    EXPECT_EQ(QDir(QtSavePanel::startFolder()), QDir(home.path()))
        << "no ~/Documents: the home folder, not the working directory";

    // The next call must notice the new folder, so an earlier answer may not be kept.
    ASSERT_TRUE(QDir(home.path()).mkdir(QStringLiteral("Documents")));
    EXPECT_EQ(QDir(QtSavePanel::startFolder()), QDir(home.path() + "/Documents"));
}
