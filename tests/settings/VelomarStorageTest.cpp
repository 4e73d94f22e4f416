/*
 * Checks where the storage folder lies and how a file beside the application bundle is copied into
 * it. Each test describes a start of the application as a scenario, builds a simulated world from
 * it and asks the storage for a folder or a file path. The folders are real ones under a scratch
 * folder, so results are checked on disk. Asking for a file's path is what triggers the copy,
 * which is why tests lay out their files before calling url().
 */
#include "support/FileHelpers.h"
#include "platform/AtomicFile.h"
#include "settings/LanguagePreferences.h"
#include "settings/VelomarStorage.h"
#include "support/SimWorld.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <optional>
#include <string>

namespace velomar {
namespace {

using test::readFile;
using test::writeFile;

// The application bundle sits in `installation`, the storage folder's parent is
// `support`; both live in a scratch folder.
class VelomarStorageTest : public ::testing::Test {
protected:
    // Describes one start of the application. Without a second argument the support folder is the
    // fixture's own, and the preferred language is English, so a Turkish result has to come from a
    // stored file.
    sim::Scenario scenario(std::optional<std::string> identifier = "app.velomar.Test",
                           std::optional<std::filesystem::path> applicationSupport = {}) {
        sim::Scenario s;
        s.self.bundleIdentifier = std::move(identifier);
        s.self.bundlePath = (installation / "Velomar.app").string();
        s.self.applicationSupport = applicationSupport.value_or(support).string();
        s.self.applicationSupportGiven = true;
        s.self.preferredLanguages = {"en-US"};
        return s;
    }

    // Declared first because both paths below are built from it. The fixture itself makes neither
    // `installation` nor `support`; a test creates what it needs.
    test::TemporaryFolder scratch;
    std::filesystem::path installation = scratch.path() / "Applications";
    std::filesystem::path support = scratch.path() / "Application Support";
};

TEST_F(VelomarStorageTest, TheFolderIsNamedAfterTheBundleIdentifierAndCreatedOnFirstUse) {
    struct Case {
        std::optional<std::string> identifier;
        std::string folder;
    };
    const std::vector<Case> cases{
        {"app.velomar.Test", "app.velomar.Test"},
        {std::nullopt, "app.velomar.Velomar"},
        {"", "app.velomar.Velomar"},
    };
    // The cases share one scratch folder. The last two expect the same name, so the third also
    // meets a folder that already exists.
    for (const Case& c : cases) {
        test::SimWorld world(scenario(c.identifier));
        VelomarStorage storage(world.platform.process, world.platform.random);
        EXPECT_EQ(storage.directory(), support / c.folder);
        EXPECT_TRUE(std::filesystem::is_directory(support / c.folder));
        EXPECT_EQ(storage.url("favorites.json"), support / c.folder / "favorites.json");
    }
}

TEST_F(VelomarStorageTest, AFileBesideTheBundleIsTakenOverOnceAndLeftInPlace) {
    std::filesystem::create_directories(installation);
    writeFile(installation / "language.json", "\"tr\"");
    const std::filesystem::path stored = support / "app.velomar.Test" / "language.json";
    {
        // This world ends with the block, so that the second one below stands for a separate start
        // over the same files.
        test::SimWorld world(scenario());
        VelomarStorage storage(world.platform.process, world.platform.random);
        std::filesystem::path url = storage.url("language.json");
        EXPECT_EQ(url, stored);
        EXPECT_EQ(readFile(stored), "\"tr\"");
        // The default here would be English, so Turkish shows that the copied file is the one
        // being read.
        EXPECT_EQ(LanguagePreferences(url, world.platform.process, world.platform.random).load(),
                  AppLanguage::turkish());
        EXPECT_EQ(readFile(installation / "language.json"), "\"tr\"");
        // A name with no file beside the bundle gives a path and no file.
        EXPECT_FALSE(std::filesystem::exists(storage.url("favorites.json")));
    }
    // A later start: what lies beside the bundle now is no longer looked at.
    writeFile(installation / "language.json", "\"en\"");
    test::SimWorld world(scenario());
    VelomarStorage storage(world.platform.process, world.platform.random);
    // The copy from the first start wins: the file beside the bundle now says "en", yet "tr" comes
    // back.
    EXPECT_EQ(readFile(storage.url("language.json")), "\"tr\"");
}

// The file the model writes while the take-over copies the old one (see below).
std::filesystem::path appearing;

TEST_F(VelomarStorageTest, ATakeOverNeverReplacesAFileThatAppearedMeanwhile) {
    std::filesystem::create_directories(installation);
    writeFile(installation / "favorites.json", "[\"old\"]");
    // Has to be set before the hook can run, since the hook captures nothing and reads the path
    // from this variable.
    appearing = support / "app.velomar.Test" / "favorites.json";
    // Between the copy's write and its rename, another writer saves the folder's own file.
    const auto previous =
        atomic_file_seam::setHook([](atomic_file_seam::Step step, const std::filesystem::path&) {
            if (step == atomic_file_seam::Step::rename) writeFile(appearing, "[\"new\"]");
            return 0;
        });
    test::SimWorld world(scenario());
    VelomarStorage storage(world.platform.process, world.platform.random);
    const std::filesystem::path url = storage.url("favorites.json");
    // Put back as soon as the copy is over; otherwise later atomic writes in this process would
    // run the hook too and write to `appearing` again.
    atomic_file_seam::setHook(previous);

    EXPECT_EQ(readFile(url), "[\"new\"]");
    // The favorites file must be alone in the folder, so the abandoned copy may not leave a
    // temporary file behind.
    EXPECT_EQ(test::namesIn(url.parent_path()), std::set<std::string>{"favorites.json"});
    EXPECT_EQ(readFile(installation / "favorites.json"), "[\"old\"]");
}

TEST_F(VelomarStorageTest, WithoutApplicationSupportTheFolderSitsBesideTheBundle) {
    sim::Scenario s = scenario();
    // Clears the folder but leaves applicationSupportGiven true, as scenario() set it.
    s.self.applicationSupport.reset();
    test::SimWorld world(s);
    VelomarStorage storage(world.platform.process, world.platform.random);
    EXPECT_EQ(storage.directory(), installation / "app.velomar.Test");
}

// Covers the whole chain after a failed creation: the folder's path is still reported, loading
// gives the default, and the error first shows when something is saved.
TEST_F(VelomarStorageTest, AFolderThatCannotBeCreatedIsIgnoredAndWritesReportTheirOwnError) {
    // Application Support is a file, so nothing can be made inside it.
    writeFile(support, "");
    std::filesystem::create_directories(installation);
    writeFile(installation / "language.json", "\"tr\"");

    test::SimWorld world(scenario());
    VelomarStorage storage(world.platform.process, world.platform.random);
    EXPECT_EQ(storage.directory(), support / "app.velomar.Test");

    // The take-over fails silently; the caller finds no file and the default.
    LanguagePreferences preferences(storage.url("language.json"), world.platform.process,
                                    world.platform.random);
    // The file beside the bundle says "tr", so English shows that nothing was copied and that
    // load() didn't read the original instead.
    EXPECT_EQ(preferences.load(), AppLanguage::english());
    std::optional<PlatformError> error = preferences.save(AppLanguage::turkish());
    ASSERT_TRUE(error.has_value());
    // ENOTDIR, because a parent in the path, `support`, is a regular file; a parent that was
    // merely absent would give ENOENT.
    EXPECT_EQ(error->code, ENOTDIR);
    EXPECT_EQ(error->localizedDescription, "Not a directory");
}

}  // namespace
}  // namespace velomar
