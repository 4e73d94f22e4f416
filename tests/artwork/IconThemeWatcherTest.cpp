/*
 * Builds icon folders inside a temporary data home and checks what iconThemeFolders lists for
 * them, then what a live IconThemeWatcher does when the tree grows. The first test calls the free
 * function directly, with the watcher's own limit, and looks at membership, order and length. The
 * second depends on its order of steps: the starting folder, then the watcher, then the spy, and
 * only then the changes that are to be counted.
 */
#include "PrivateSession.h"
#include "artwork/IconThemeWatcher.h"
#include "artwork/IconThemes.h"
#include "support/TemporaryDataHome.h"
#include "support/TestApplication.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace velomar::test {
namespace {

// The user's data folder with and without its icons folder: the folders where an icon of
// the themes Velomar looks in can appear, and nothing else.
TEST(IconThemeWatcherTest, ListsTheFoldersWhereAnIconCanAppearBoundedMostTellingFirst) {
    qtApplication();
    {
        SCOPED_TRACE("no icons folder yet");
        const TemporaryDataHome home;
        const QStringList folders = iconThemeFolders(IconThemeWatcher::folderLimit);
        EXPECT_TRUE(folders.contains(home.path()));
        // A folder that does not exist cannot be watched, so the data home above it is listed
        // instead: a new icons folder would show up there.
        EXPECT_FALSE(folders.contains(home.path("icons")));
    }
    const TemporaryDataHome home;
    for (const char* folder : {"icons/hicolor/48x48/apps", "icons/hicolor/scalable/status",
                               "icons/Adwaita/16x16/legacy", "icons/Unused/48x48/apps"}) {
        home.makeFolder(folder);
    }
    const QStringList folders = iconThemeFolders(IconThemeWatcher::folderLimit);
    for (const char* folder :
         {"icons", "icons/hicolor", "icons/hicolor/48x48", "icons/hicolor/48x48/apps",
          "icons/hicolor/scalable/status", "icons/Adwaita/16x16/legacy"}) {
        EXPECT_TRUE(folders.contains(home.path(folder))) << folder;
    }
    EXPECT_FALSE(folders.contains(home.path())) << "its icons folder is there already";
    EXPECT_FALSE(folders.contains(home.path("icons/Unused"))) << "a theme nobody looks in";
    EXPECT_FALSE(folders.contains(home.path("icons/hicolor/64x64"))) << "not there";
    // indexOf gives -1 for a folder that is not listed, which would pass as smaller; the contains
    // checks above cover the folders compared here.
    EXPECT_LT(folders.indexOf(home.path("icons")), folders.indexOf(home.path("icons/hicolor")));
    EXPECT_LT(folders.indexOf(home.path("icons/hicolor/48x48/apps")),
              folders.indexOf(home.path("icons/Adwaita/16x16/legacy")))
        << "where programs put their icons comes first";

    EXPECT_EQ(iconThemeFolders(3), folders.mid(0, 3));
    EXPECT_LE(folders.size(), IconThemeWatcher::folderLimit);
}

// A new size folder is a change, and from then on a file put into it is one too.
TEST(IconThemeWatcherTest, NoticesANewSizeFolderAndWatchesItFromThenOn) {
    qtApplication();
    const TemporaryDataHome home;
    home.makeFolder("icons/hicolor/48x48/apps");
    IconThemeWatcher watcher;
    QSignalSpy changed(&watcher, &IconThemeWatcher::changed);
    EXPECT_TRUE(watcher.folders().contains(home.path("icons/hicolor/48x48/apps")));

    home.makeFolder("icons/hicolor/64x64/apps");
    ASSERT_TRUE(waitUntil([&] { return changed.count() == 1; }));
    EXPECT_TRUE(watcher.folders().contains(home.path("icons/hicolor/64x64/apps")));

    home.putIcon("icons/hicolor/64x64/apps/velomar-test-new-size.png", Qt::red);
    // The spy's count adds up: one signal for the size folder, then one for the icon put into it,
    // so the wait is for 2.
    EXPECT_TRUE(waitUntil([&] { return changed.count() == 2; }));
}

}  // namespace
}  // namespace velomar::test
