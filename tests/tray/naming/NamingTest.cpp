// Naming an item's application from its process and the desktop entries, and the
// identities that keep favourites and the hidden state across restarts.
#include "tray/naming/LaunchedProgram.h"
#include "tray/naming/TrayNaming.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace velomar {
namespace {

// Checks the steps from a running process to the name and identity of its tray item: which program
// a command line or process folder stands for, which desktop entry belongs to that program, and
// what name, title and key follow. The fixture gives each of its tests a folder tree under the
// temporary directory, where desktop files and a small proc tree are written. The other tests pass
// their input directly.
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
    // Streaming a std::string writes its full length, NUL bytes included, which the cmdline files
    // need. The temporary stream closes at the end of the statement, so the file is complete
    // before it is read. Missing folders are not made here.
    void write(const std::filesystem::path& file, const std::string& text) { std::ofstream(root_ / file) << text; }
    std::filesystem::path root_;
};

TEST_F(NamingTest, DesktopEntriesAreFoundByTheProgramTheyStart) {
    // The folder becomes part of the id: kde/clock.desktop counts as kde-clock.desktop, the id of
    // the system file below. The home folder is listed first, so its entry wins and the program
    // "other" is not found.
    write("home/kde/clock.desktop", "[Desktop Entry]\nType=Application\nName=Saat\nExec=/usr/bin/kclock --x %U\n");
    write("system/kde-clock.desktop", "[Desktop Entry]\nName=Shadowed\nExec=other\n");
    // env and its assignments are passed over, and the quotes keep "my app" together as one
    // program name.
    write("system/env.desktop", "[Desktop Entry]\nName=With Env\nExec=env A=1 B=2 \"my app\" %f\n");
    write("system/script.desktop", "[Desktop Entry]\nName=Script\nExec=python3 -u /opt/tool.py\n");
    write("system/try.desktop", "[Desktop Entry]\nName=Tried\nExec=launcher\nTryExec=/opt/real-prog\n");
    write("system/hidden.desktop", "[Desktop Entry]\nName=Gone\nExec=gone\nHidden=true\n");
    write("system/link.desktop", "[Desktop Entry]\nType=Link\nName=Link\nExec=linked\n");
    // Exec counts only inside the Desktop Entry group: realgroup is found, grouped is not.
    write("system/group.desktop", "[Other Group]\nExec=grouped\n[Desktop Entry]\nName=Grouped\nExec=realgroup\n");
    // A helper's hidden entry read first, then the program's own: the one a user sees names it.
    write("home/helper.desktop", "[Desktop Entry]\nName=Yardımcı\nExec=tool --daemon\nNoDisplay=true\n");
    write("system/tool.desktop", "[Desktop Entry]\nName=Tool\nExec=/usr/bin/tool %u\n");
    // NoDisplay only puts an entry behind a visible one; with no rival, lonely is still found.
    write("home/only-hidden.desktop", "[Desktop Entry]\nName=Only Hidden\nExec=lonely\nNoDisplay=true\n");
    write("system/wm.desktop", "[Desktop Entry]\nName=By Class\nExec=/opt/wm/launch.sh\nStartupWMClass=wmprog\n");

    const DesktopEntries entries({root_ / "home", root_ / "system"});
    struct Case {
        const char* program;
        const char* id;
        const char* name;
    };
    const Case found[] = {{"kclock", "kde-clock.desktop", "Saat"},
                          {"my app", "env.desktop", "With Env"},
                          {"tool.py", "script.desktop", "Script"},
                          {"real-prog", "try.desktop", "Tried"},
                          {"realgroup", "group.desktop", "Grouped"},
                          {"tool", "tool.desktop", "Tool"},
                          {"lonely", "only-hidden.desktop", "Only Hidden"},
                          {"wmprog", "wm.desktop", "By Class"}};
    for (const Case& c : found) {
        const DesktopEntries::Entry* entry = entries.forExecutable(c.program);
        ASSERT_NE(entry, nullptr) << c.program;
        EXPECT_EQ(entry->id, c.id);
        EXPECT_EQ(entry->name, c.name);
    }
    // An interpreter never stands for the scripts it runs.
    for (const char* missing : {"other", "gone", "linked", "grouped", "nothing", "python3"})
        EXPECT_EQ(entries.forExecutable(missing), nullptr) << missing;
}

TEST_F(NamingTest, ApplicationFoldersFollowTheXdgRules) {
    // Feeds the lookup from a map instead of the real environment; a name missing from the map
    // reads as an unset variable.
    const auto folders = [](std::map<std::string, std::string> env) {
        return DesktopEntries::applicationFolders([&](const char* name) -> std::optional<std::string> {
            auto it = env.find(name);
            return it == env.end() ? std::nullopt : std::optional(it->second);
        });
    };
    using P = std::vector<std::filesystem::path>;
    EXPECT_EQ(folders({{"HOME", "/h"}}),
              (P{"/h/.local/share/applications", "/usr/local/share/applications", "/usr/share/applications"}));
    // Of "/a:relative::/b" only /a and /b stay: the relative path and the empty part between the
    // colons are dropped.
    EXPECT_EQ(folders({{"XDG_DATA_HOME", "/d"}, {"XDG_DATA_DIRS", "/a:relative::/b"}}),
              (P{"/d/applications", "/a/applications", "/b/applications"}));
}

TEST(LaunchedProgramTest, NamesWhatALauncherOrInterpreterRuns) {
    struct Case {
        std::vector<std::string> command;
        std::optional<std::string> program;
    };
    // What an option means depends on the program before it: -e takes code after nodejs, leaving
    // no file to name, but is a plain flag for sh, whose script follows. The value of an option
    // such as -W ignore or env's -u B must be skipped too, or it would pass for the program.
    const Case cases[] = {
        {{"/usr/bin/udiskie", "--tray"}, "udiskie"},
        {{"/usr/bin/python3", "/usr/bin/udiskie", "--appindicator", "--tray"}, "udiskie"},
        {{"python3.11", "-u", "-W", "ignore", "/opt/tool.py"}, "tool.py"},
        {{"python3", "-m", "udiskie.cli"}, "udiskie.cli"},
        {{"python2.7", "-c", "print(1)"}, std::nullopt},
        {{"pypy3", "script.py"}, "script.py"},
        {{"/usr/bin/perl", "-w", "/usr/bin/shutter"}, "shutter"},
        {{"ruby3.1", "-I", "lib", "bin/app.rb"}, "app.rb"},
        {{"node", "--require", "hook.js", "/usr/lib/app/main.js"}, "main.js"},
        {{"nodejs", "-e", "1"}, std::nullopt},
        {{"java", "-Xmx1g", "-jar", "/usr/share/app/app.jar"}, "app.jar"},
        {{"java", "-cp", "a.jar:b.jar", "org.example.TrayApp"}, "TrayApp"},
        {{"/bin/sh", "-e", "/usr/bin/launcher-script"}, "launcher-script"},
        {{"bash", "-c", "exec tool"}, std::nullopt},
        {{"env", "A=1", "-u", "B", "GDK_BACKEND=x11", "/usr/bin/python3", "/opt/x/run.py"}, "run.py"},
        {{"/usr/bin/env", "-S", "python3 -u", "/opt/y.py"}, "y.py"},
        {{"/usr/bin/python3"}, std::nullopt},
        {{"pythonista", "x"}, "pythonista"},
        {{}, std::nullopt},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& word : c.command) shown += word + " ";
        EXPECT_EQ(launchedProgram(c.command), c.program) << shown;
    }
}

TEST_F(NamingTest, ProcessNamesAreTheProgramNeverItsInterpreter) {
    struct Case {
        // Built with an explicit length, because NUL bytes separate the arguments and a plain
        // literal would end at the first.
        std::string cmdline;
        const char* executable;
        std::vector<std::string> names;
    };
    // The command line's name comes first, then the executable's if it differs: keepassxc, cut at
    // the colon, then keepassxc-bin, but copyq once. An interpreter's executable adds no name, and
    // with an empty command line the executable alone decides.
    const Case cases[] = {
        {std::string("python3\0-u\0/opt/tool.py\0--flag\0", 30), "/usr/bin/python3.11", {"tool.py"}},
        {std::string("/usr/bin/python3\0", 17), "/usr/bin/python3.11", {}},
        {std::string("copyq\0--start-server\0", 21), "/usr/bin/copyq", {"copyq"}},
        {std::string("keepassxc: worker\0", 18), "/usr/lib/keepassxc/keepassxc-bin", {"keepassxc", "keepassxc-bin"}},
        {std::string(), "/usr/bin/nm-tray", {"nm-tray"}},
        {std::string(), "/usr/bin/perl5.36", {}},
    };
    int pid = 10;
    for (const Case& c : cases) {
        const std::filesystem::path folder = root_ / "proc" / std::to_string(++pid);
        std::filesystem::create_directories(folder);
        write(folder.lexically_relative(root_) / "cmdline", c.cmdline);
        // The link's target need not exist, so the name has to come from the link's own text.
        std::filesystem::create_symlink(c.executable, folder / "exe");
        EXPECT_EQ(processProgramNames(pid, root_ / "proc"), c.names) << c.executable;
    }
    EXPECT_TRUE(processProgramNames(999, root_ / "proc").empty());
}

TEST(TrayNamingTest, NamesTitlesAndIdentitiesFallBackInOrder) {
    ItemProperties item;
    item.id = "ident";
    TrayOwner nobody;
    EXPECT_EQ(TrayNaming::application(nobody, item), "ident");
    EXPECT_EQ(TrayNaming::ownerKey(nobody, item), "ident");
    // The title falls back from the item's title to its tooltip's, then to the id; the fields are
    // filled from the last choice upward, so each step overrides the one before.
    EXPECT_EQ(TrayNaming::title(item), "ident");
    item.toolTipTitle = "tip";
    EXPECT_EQ(TrayNaming::title(item), "tip");
    item.title = "title";
    EXPECT_EQ(TrayNaming::title(item), "title");

    const TrayOwner program{std::nullopt, "prog"};
    EXPECT_EQ(TrayNaming::application(program, item), "prog");
    const TrayOwner desktop{DesktopEntries::Entry{"app.desktop", "App"}, "prog"};
    EXPECT_EQ(TrayNaming::application(desktop, item), "App");
    EXPECT_EQ(TrayNaming::ownerKey(desktop, item), "app.desktop");

    // The last number counts earlier pairs that are the same: the second "a", "x" gets 1, while
    // "a", "y" and "b", "x" start at 0. It keeps such twins apart, and which one gets 0 depends on
    // the order of the list.
    EXPECT_EQ(TrayNaming::identities({{"a", "x"}, {"a", "y"}, {"a", "x"}, {"b", "x"}}),
              (std::vector<std::string>{"a|x|0", "a|y|0", "a|x|1", "b|x|0"}));
}

}  // namespace
}  // namespace velomar
