// Naming an item's application from its process and the desktop entries, and the
// identities that keep favourites and the hidden state across restarts.
#include "tray/TrayNaming.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace velomar {
namespace {

class NamingTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() /
                ("velomar-naming-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                 "-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(root_ / "home" / "kde");
        std::filesystem::create_directories(root_ / "system");
    }
    void TearDown() override { std::filesystem::remove_all(root_); }
    // The stream makes no folders, so the parent of `file` must exist already.
    void write(const std::filesystem::path& file, const std::string& text) { std::ofstream(root_ / file) << text; }
    std::filesystem::path root_;
};

TEST_F(NamingTest, DesktopEntriesAreFoundByTheProgramTheyStart) {
    // The id is the path below the folder with "/" turned into "-", so this file is
    // kde-clock.desktop. The file of the same id in system is shadowed by it, which is why "other"
    // must not be found.
    write("home/kde/clock.desktop", "[Desktop Entry]\nType=Application\nName=Saat\nExec=/usr/bin/kclock --x %U\n");
    write("system/kde-clock.desktop", "[Desktop Entry]\nName=Shadowed\nExec=other\n");
    // env and its assignments are passed over, and the quoted program keeps its space: "my app".
    write("system/env.desktop", "[Desktop Entry]\nName=With Env\nExec=env A=1 B=2 \"my app\" %f\n");
    // Found under the script and under its interpreter alike.
    write("system/script.desktop", "[Desktop Entry]\nName=Script\nExec=python3 -u /opt/tool.py\n");
    write("system/try.desktop", "[Desktop Entry]\nName=Tried\nExec=launcher\nTryExec=/opt/real-prog\n");
    // Neither this entry nor the next may be found: one is marked Hidden, the other is a Link and
    // no Application.
    write("system/hidden.desktop", "[Desktop Entry]\nName=Gone\nExec=gone\nHidden=true\n");
    write("system/link.desktop", "[Desktop Entry]\nType=Link\nName=Link\nExec=linked\n");
    // Exec counts only inside [Desktop Entry], so "realgroup" is found and "grouped" is not.
    write("system/group.desktop", "[Other Group]\nExec=grouped\n[Desktop Entry]\nName=Grouped\nExec=realgroup\n");

    // Earlier folders win, so home goes before system.
    const DesktopEntries entries({root_ / "home", root_ / "system"});
    struct Case {
        const char* program;
        const char* id;
        const char* name;
    };
    const Case found[] = {{"kclock", "kde-clock.desktop", "Saat"},
                          {"my app", "env.desktop", "With Env"},
                          {"tool.py", "script.desktop", "Script"},
                          {"python3", "script.desktop", "Script"},
                          {"real-prog", "try.desktop", "Tried"},
                          {"realgroup", "group.desktop", "Grouped"}};
    for (const Case& c : found) {
        const DesktopEntries::Entry* entry = entries.forExecutable(c.program);
        ASSERT_NE(entry, nullptr) << c.program;
        EXPECT_EQ(entry->id, c.id);
        EXPECT_EQ(entry->name, c.name);
    }
    for (const char* missing : {"other", "gone", "linked", "grouped", "nothing"})
        EXPECT_EQ(entries.forExecutable(missing), nullptr) << missing;
}

TEST_F(NamingTest, ApplicationFoldersFollowTheXdgRules) {
    const auto folders = [](std::map<std::string, std::string> env) {
        // Variables come from the map, so the environment the test runs in plays no part; one that
        // is not in the map is unset.
        return DesktopEntries::applicationFolders([&](const char* name) -> std::optional<std::string> {
            auto it = env.find(name);
            return it == env.end() ? std::nullopt : std::optional(it->second);
        });
    };
    using P = std::vector<std::filesystem::path>;
    EXPECT_EQ(folders({{"HOME", "/h"}}),
              (P{"/h/.local/share/applications", "/usr/local/share/applications", "/usr/share/applications"}));
    // Of "/a:relative::/b" the relative and the empty part are dropped, and /a and /b keep their
    // order.
    EXPECT_EQ(folders({{"XDG_DATA_HOME", "/d"}, {"XDG_DATA_DIRS", "/a:relative::/b"}}),
              (P{"/d/applications", "/a/applications", "/b/applications"}));
}

TEST_F(NamingTest, ProcessNamesPutAScriptBeforeItsInterpreter) {
    std::filesystem::create_directories(root_ / "proc" / "7");
    // The length is given because a plain C string would end at the first NUL. 8 + 3 + 13 bytes
    // for the first three arguments with their NULs and 6 for "--flag" make 30.
    const std::string argv("python3\0-u\0/opt/tool.py\0--flag\0", 30);
    write("proc/7/cmdline", argv);
    // The link may dangle: its target's name, python3.11, is what the test expects from it.
    std::filesystem::create_symlink("/usr/bin/python3.11", root_ / "proc" / "7" / "exe");
    // The script leads, then the interpreter as it was called, then the file it really is; the
    // options "-u" and "--flag" are left out.
    EXPECT_EQ(processProgramNames(7, root_ / "proc"),
              (std::vector<std::string>{"tool.py", "python3", "python3.11"}));
    // No folder for process 8 gives an empty list, not an error.
    EXPECT_TRUE(processProgramNames(8, root_ / "proc").empty());
}

TEST(TrayNamingTest, NamesTitlesAndIdentitiesFallBackInOrder) {
    ItemProperties item;
    item.id = "ident";
    // With neither a desktop entry nor a program, the item's own id has to serve as name and key.
    TrayOwner nobody;
    EXPECT_EQ(TrayNaming::application(nobody, item), "ident");
    EXPECT_EQ(TrayNaming::ownerKey(nobody, item), "ident");
    EXPECT_EQ(TrayNaming::title(item), "ident");
    item.toolTipTitle = "tip";
    EXPECT_EQ(TrayNaming::title(item), "tip");
    item.title = "title";
    // Each field set above outranks the one before: title over tool tip title over id.
    EXPECT_EQ(TrayNaming::title(item), "title");

    const TrayOwner program{std::nullopt, "prog"};
    EXPECT_EQ(TrayNaming::application(program, item), "prog");
    // With an entry, its name is what is shown and its file id is the key, both ahead of the
    // program "prog".
    const TrayOwner desktop{DesktopEntries::Entry{"app.desktop", "App"}, "prog"};
    EXPECT_EQ(TrayNaming::application(desktop, item), "App");
    EXPECT_EQ(TrayNaming::ownerKey(desktop, item), "app.desktop");

    // The last number counts earlier items with the same owner and id: the second a, x gets 1,
    // while a, y and b, x each start at 0.
    EXPECT_EQ(TrayNaming::identities({{"a", "x"}, {"a", "y"}, {"a", "x"}, {"b", "x"}}),
              (std::vector<std::string>{"a|x|0", "a|y|0", "a|x|1", "b|x|0"}));
}

}  // namespace
}  // namespace velomar
