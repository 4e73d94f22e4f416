/*
 * Checks what LinuxProcessEnvironment answers from its Setup, first with one that current() fills
 * from the running process, then with one made by hand that names only resource folders. In both
 * tests the Setup is completed before the environment is constructed from it. A second suite
 * covers executableFromLink, which turns the target of a program link into a path that can be
 * started, or nullopt.
 */
#include "support/FileHelpers.h"
#include "platform/linux/LinuxProcessEnvironment.h"
#include "platform/linux/RunningExecutable.h"
#include "support/SimWorld.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace velomar {
namespace {

TEST(LinuxProcessEnvironmentTest, ThisProcessAsTheSystemReportsIt) {
    const char* argv[] = {"velomar", "--show", "extra"};
    LinuxProcessEnvironment::Setup setup = LinuxProcessEnvironment::current(3, argv);
    // Replaces the real variables so that languages and folders do not depend on the machine; the
    // program's path and the arguments stay as current() set them.
    setup.variables = {{"HOME", "/home/ayse"}, {"LANG", "tr_TR.UTF-8"}, {"LANGUAGE", "tr:en"}};
    const LinuxProcessEnvironment process(setup);

    EXPECT_EQ(process.bundleIdentifier(), "app.velomar.Velomar");
    EXPECT_EQ(process.infoDictionaryValue("CFBundleIdentifier"), Value("app.velomar.Velomar"));
    EXPECT_EQ(process.infoDictionaryValue("CFBundleShortVersionString"), Value(VELOMAR_VERSION));
    EXPECT_EQ(process.infoDictionaryValue("CFBundleName"), std::nullopt);
    // The folder of the running program (this test) stands for the bundle.
    char self[4096] = {};
    // readlink writes no terminating zero. The zeroed buffer and the size less one make sure that
    // there is one.
    ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
    EXPECT_EQ(process.bundlePath(), std::filesystem::path(self).parent_path().string());
    EXPECT_EQ(process.processIdentifier(), ::getpid());
    EXPECT_EQ(process.arguments(), (std::vector<std::string>{"velomar", "--show", "extra"}));
    // The two LANGUAGE entries come first, then the locale from LANG.
    EXPECT_EQ(process.preferredLanguages(), (std::vector<std::string>{"tr", "en", "tr-TR"}));
    EXPECT_EQ(process.applicationSupportDirectory(), "/home/ayse/.local/share");
    // Taken before the call, so currentDate cannot be earlier unless the clock is set back in
    // between.
    const auto before = std::chrono::system_clock::now();
    EXPECT_GE(process.currentDate(), before);
}

TEST(LinuxProcessEnvironmentTest, ResourcesFromTheFirstFolderThatHasThem) {
    test::TemporaryFolder folder;
    std::filesystem::create_directories(folder.path() / "beside");
    std::filesystem::create_directories(folder.path() / "sources");
    test::writeFile(folder.path() / "beside/VelomarMark.png", "png");
    test::writeFile(folder.path() / "sources/VelomarMark.png", "png");
    test::writeFile(folder.path() / "sources/default.json", "{}");
    LinuxProcessEnvironment::Setup setup;
    // The order matters: the picture is in both folders and must come from the first, while
    // default.json is only in the second and must still be found.
    setup.resourceDirectories = {folder.path() / "beside", folder.path() / "sources"};
    const LinuxProcessEnvironment process(setup);

    EXPECT_EQ(process.resourcePath("VelomarMark", "png"),
              (folder.path() / "beside/VelomarMark.png").string());
    EXPECT_EQ(process.resourcePath("default", "json"),
              (folder.path() / "sources/default.json").string());
    EXPECT_EQ(process.resourcePath("missing", "png"), std::nullopt);
    // Empty names must count as not found, too, and not match a folder itself.
    EXPECT_EQ(process.resourcePath("", ""), std::nullopt);
    // No program found, no bundle path; no home, no Application Support.
    EXPECT_EQ(process.bundlePath(), "");
    EXPECT_EQ(process.applicationSupportDirectory(), std::nullopt);
    EXPECT_EQ(process.preferredLanguages(), std::vector<std::string>{"en"});
}

TEST(RunningExecutableTest, AProgramReplacedWhileRunningIsNamedByItsPlace) {
    test::TemporaryFolder folder;
    const std::filesystem::path program = folder.path() / "velomar";
    // Linux adds " (deleted)" to the target of /proc/self/exe once the program's file is gone, and
    // this path imitates that.
    const std::filesystem::path deleted = folder.path() / "velomar (deleted)";
    // Replaced by an upgrade: the new program is where the old one was.
    test::writeFile(program, "new");
    EXPECT_EQ(executableFromLink(deleted), program);
    // Removed without a successor: there is nothing to start.
    std::filesystem::remove(program);
    EXPECT_EQ(executableFromLink(deleted), std::nullopt);
    // A file really named so is a program like any other.
    test::writeFile(deleted, "odd");
    // The full name is tried before the ending is taken off, so an existing file with this name
    // wins.
    EXPECT_EQ(executableFromLink(deleted), deleted);
    // The program was removed above, yet its path comes back: a path without the ending is not
    // checked for existence.
    EXPECT_EQ(executableFromLink(program), program);
    EXPECT_EQ(executableFromLink("relative/velomar"), std::nullopt);
    EXPECT_TRUE(runningExecutable().has_value());
}

}  // namespace
}  // namespace velomar
