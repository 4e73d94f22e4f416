/*
 * Tests login items kept as a desktop entry in the autostart folder: registering writes the entry,
 * status reads it, unregistering removes it. The fixture puts the config home into a temporary
 * folder and only records launches, so its tests start no program. A hook in the atomic file
 * writer makes one rewrite fail. The last test stands outside the fixture and calls spawnDetached
 * for real.
 */
#include "support/FileHelpers.h"
#include "platform/AtomicFile.h"
#include "platform/SeededRandom.h"
#include "platform/linux/DetachedProcess.h"
#include "platform/linux/XdgAutostartLoginItems.h"
#include "support/SimWorld.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <vector>

namespace velomar {
namespace {

using test::readFile;
using test::writeFile;

// The launch function captures this, so login items made from environment() must not be used after
// the fixture is gone.
class XdgAutostartLoginItemsTest : public ::testing::Test {
protected:
    // The default program need not exist, as only its path is used; nullopt stands for a program
    // that could not be found. The config folder is not created here, so registering has to make
    // it.
    XdgAutostartLoginItems::Environment environment(
        std::optional<std::filesystem::path> executable = "/opt/Velomar/bin/velomar") {
        return {folder.path() / "config", std::move(executable),
                [this](const std::vector<std::string>& arguments) -> std::optional<PlatformError> {
                    launched.push_back(arguments);
                    return std::nullopt;
                }};
    }

    // Runs an unregistration and answers what its completion got, and how often.
    std::pair<std::vector<std::optional<PlatformError>>, bool> unregister(
        XdgAutostartLoginItems& items) {
        // Collects every call, so that a completion called twice or not at all is noticed. The
        // list is a local captured by reference and is read right after the call, so the
        // completion has to run before unregisterMainApp returns.
        std::vector<std::optional<PlatformError>> results;
        items.unregisterMainApp(
            [&](std::optional<PlatformError> error) { results.push_back(error); });
        return {results, results.size() == 1};
    }

    test::TemporaryFolder folder;
    // Depends on folder and must stay declared after it.
    std::filesystem::path entry = folder.path() / "config/autostart/app.velomar.Velomar.desktop";
    std::vector<std::vector<std::string>> launched;
    SeededRandom random{1};
};

TEST_F(XdgAutostartLoginItemsTest, RegisterAndUnregisterAnEntryThatStartsThisProgram) {
    XdgAutostartLoginItems items("app.velomar.Velomar", environment(), random);
    EXPECT_EQ(items.entryPath(), entry);
    // A missing entry is notRegistered. The status notFound is for a missing program or config
    // home, as FailuresAndMissingPieces shows.
    EXPECT_EQ(items.status(), login_item_status::notRegistered);

    ASSERT_EQ(items.registerMainApp(), std::nullopt);
    EXPECT_EQ(items.status(), login_item_status::enabled);
    // Compares the whole file, so a key added to the written entry, or a changed order, has to be
    // changed here as well.
    EXPECT_EQ(readFile(entry),
              "[Desktop Entry]\nType=Application\nName=Velomar\n"
              "Exec=\"/opt/Velomar/bin/velomar\"\nTerminal=false\n");
    // Registering again is harmless.
    ASSERT_EQ(items.registerMainApp(), std::nullopt);

    auto [results, once] = unregister(items);
    EXPECT_TRUE(once);
    EXPECT_EQ(results.front(), std::nullopt);
    // Unregistering deletes the file; it does not leave an entry marked Hidden.
    EXPECT_FALSE(std::filesystem::exists(entry));
    EXPECT_EQ(items.status(), login_item_status::notRegistered);

    // Nothing left to remove is not a failure.
    EXPECT_EQ(unregister(items).first.front(), std::nullopt);
}

TEST_F(XdgAutostartLoginItemsTest, AnEntrySwitchedOffByTheDesktopIsNotEnabled) {
    XdgAutostartLoginItems items("app.velomar.Velomar", environment(), random);
    std::filesystem::create_directories(entry.parent_path());
    struct Case {
        std::string contents;
        int status;
    };
    // An entry counts as enabled unless its main group switches it off, so even an empty file is
    // enabled. Spaces around the key and value do not matter, and comments and other groups have
    // no effect.
    const std::vector<Case> cases{
        {"[Desktop Entry]\nExec=velomar\nHidden=true\n", login_item_status::notRegistered},
        {"[Desktop Entry]\nHidden = true \n", login_item_status::notRegistered},
        {"[Desktop Entry]\nHidden=false\n", login_item_status::enabled},
        {"[Desktop Entry]\n# Hidden=true\n", login_item_status::enabled},
        {"[Desktop Entry]\n[Desktop Action x]\nHidden=true\n", login_item_status::enabled},
        {"", login_item_status::enabled},
        // GNOME's own switch.
        {"[Desktop Entry]\nX-GNOME-Autostart-enabled=false\n", login_item_status::notRegistered},
        {"[Desktop Entry]\nX-GNOME-Autostart-enabled = false\n", login_item_status::notRegistered},
        {"[Desktop Entry]\nX-GNOME-Autostart-enabled=true\n", login_item_status::enabled},
        {"[Other]\nX-GNOME-Autostart-enabled=false\n", login_item_status::enabled},
    };
    for (const Case& c : cases) {
        writeFile(entry, c.contents);
        EXPECT_EQ(items.status(), c.status) << c.contents;
    }
    // Registering replaces a switched-off entry with a working one.
    writeFile(entry, "[Desktop Entry]\nHidden=true\n");
    ASSERT_EQ(items.registerMainApp(), std::nullopt);
    EXPECT_EQ(items.status(), login_item_status::enabled);
}

TEST_F(XdgAutostartLoginItemsTest, ProgramPathsAreQuotedForTheExecKey) {
    struct Case {
        std::string path;
        std::string exec;
    };
    // Two escapings lie on top of each other, one for Exec's quoting and one for strings in the
    // file. A quote gets one backslash from the first, which the second doubles; a backslash
    // becomes two, then four. A percent sign is doubled, and a line feed is written as a backslash
    // and an n.
    const std::vector<Case> cases{
        {"/opt/My Apps/velomar", R"(Exec="/opt/My Apps/velomar")"},
        {"/opt/100%/velomar", R"(Exec="/opt/100%%/velomar")"},
        {R"(/opt/"q"/$HOME/`x`/velomar)", R"(Exec="/opt/\\"q\\"/\\$HOME/\\`x\\`/velomar")"},
        {R"(/opt/back\slash)", R"(Exec="/opt/back\\\\slash")"},
        {"/opt/new\nline", R"(Exec="/opt/new\nline")"},
    };
    for (const Case& c : cases) {
        XdgAutostartLoginItems items("app.velomar.Velomar", environment(c.path), random);
        ASSERT_EQ(items.registerMainApp(), std::nullopt);
        // The line feeds on both sides make the whole line count, so extra text after the closing
        // quote would fail.
        EXPECT_NE(readFile(entry).find("\n" + c.exec + "\n"), std::string::npos) << c.path << "\n"
                                                                                 << readFile(entry);
    }
}

TEST_F(XdgAutostartLoginItemsTest, FailuresAndMissingPieces) {
    // Without its own program there is nothing to register.
    XdgAutostartLoginItems unknown("app.velomar.Velomar", environment(std::nullopt), random);
    EXPECT_EQ(unknown.status(), login_item_status::notFound);
    EXPECT_TRUE(unknown.registerMainApp().has_value());
    EXPECT_FALSE(std::filesystem::exists(entry));

    // The reverse case: the program is known, but there is no config home to write to.
    XdgAutostartLoginItems homeless(
        "app.velomar.Velomar", {std::nullopt, "/opt/Velomar/bin/velomar", environment().launch},
        random);
    EXPECT_EQ(homeless.status(), login_item_status::notFound);
    EXPECT_TRUE(homeless.registerMainApp().has_value());

    // The config home is a file: the autostart folder cannot be made.
    writeFile(folder.path() / "config", "");
    XdgAutostartLoginItems blocked("app.velomar.Velomar", environment(), random);
    std::optional<PlatformError> error = blocked.registerMainApp();
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->localizedDescription, std::generic_category().message(error->code));
    EXPECT_EQ(error->code, ENOTDIR);
    // Program and config home are both known, so this is notRegistered and not notFound, even
    // though registering failed.
    EXPECT_EQ(blocked.status(), login_item_status::notRegistered);

    // A folder where the entry should be cannot be removed as an entry.
    std::filesystem::remove(folder.path() / "config");
    // Makes the entry itself a folder. An empty folder could be removed much like a file, so it
    // gets something inside.
    std::filesystem::create_directories(entry / "inside");
    auto [results, once] = unregister(blocked);
    EXPECT_TRUE(once);
    ASSERT_TRUE(results.front().has_value());
    // Only some text is expected, not a certain code.
    EXPECT_FALSE(results.front()->localizedDescription.empty());
}

TEST_F(XdgAutostartLoginItemsTest, AFailedRewriteKeepsTheEntryThereWas) {
    XdgAutostartLoginItems items("app.velomar.Velomar", environment("/opt/New/velomar"), random);
    std::filesystem::create_directories(entry.parent_path());
    const std::string old = "[Desktop Entry]\nType=Application\nExec=\"/opt/Old/velomar\"\n";
    writeFile(entry, old);
    // The disk fails while the new entry is flushed.
    const auto previous =
        atomic_file_seam::setHook([](atomic_file_seam::Step step, const std::filesystem::path&) {
            // A result other than 0 makes the step fail with that error code; 0 lets the other
            // steps go ahead.
            return step == atomic_file_seam::Step::flush ? EIO : 0;
        });
    std::optional<PlatformError> error = items.registerMainApp();
    // Put back before the first ASSERT, which could leave the test and let later writes fail the
    // same way.
    atomic_file_seam::setHook(previous);

    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code, EIO);
    EXPECT_EQ(readFile(entry), old);
    EXPECT_EQ(test::namesIn(entry.parent_path()), std::set<std::string>{entry.filename().string()});
    // The old entry names another program and still counts as enabled: status does not compare
    // Exec with this program's path.
    EXPECT_EQ(items.status(), login_item_status::enabled);
}

TEST_F(XdgAutostartLoginItemsTest, OpensTheAutostartFolderWithTheDesktopOpener) {
    XdgAutostartLoginItems items("app.velomar.Velomar", environment(), random);
    // Nothing has been registered yet, so the call has to create the folder before the opener can
    // show it.
    items.openSystemSettingsLoginItems();
    ASSERT_EQ(launched.size(), 1u);
    EXPECT_EQ(launched[0], (std::vector<std::string>{
                               "xdg-open", (folder.path() / "config/autostart").string()}));
    EXPECT_TRUE(std::filesystem::is_directory(folder.path() / "config/autostart"));
}

TEST(DetachedProcessTest, ReportsWhatKeepsAProgramFromStarting) {
    std::optional<PlatformError> missing = spawnDetached({"velomar-no-such-program-here"});
    ASSERT_TRUE(missing.has_value());
    // The reason has to reach the caller even though the program would run detached from it.
    EXPECT_EQ(missing->code, ENOENT);
    EXPECT_EQ(missing->localizedDescription, std::generic_category().message(ENOENT));

    // An empty command has no program to start. If no error came back, value_or supplies a default
    // one, so that code is not read from an empty optional.
    EXPECT_EQ(spawnDetached({}).value_or(PlatformError{}).code, EINVAL);
    EXPECT_EQ(spawnDetached({"true"}), std::nullopt);
}

}  // namespace
}  // namespace velomar
