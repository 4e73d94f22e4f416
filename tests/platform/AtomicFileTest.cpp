/*
 * Runs writeFileAtomically against a real temporary folder: plain writes, refused ones, failures
 * before and after the temporary file exists, and a write cut short. Each test checks the returned
 * error, reads the target back and lists the folder, because a temporary file left behind would
 * show only in that listing. The fixture gives each test its own folder and a generator with a
 * fixed seed.
 */
#include "support/FileHelpers.h"
#include "platform/AtomicFile.h"
#include "platform/SeededRandom.h"
#include "support/SimWorld.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <cerrno>
#include <csignal>
#include <string>
#include <system_error>

namespace velomar {
namespace {

using test::namesIn;
using test::readFile;
using test::writeFile;

class AtomicFileTest : public ::testing::Test {
protected:
    test::TemporaryFolder folder;
    // Built from folder, so it must stay declared after it: members are initialized in declaration
    // order.
    std::filesystem::path file = folder.path() / "language.json";
    SeededRandom random{1};
};

TEST_F(AtomicFileTest, CreatesAndReplacesTheWholeFile) {
    ASSERT_EQ(writeFileAtomically(file, "\"tr\"", random), std::nullopt);
    EXPECT_EQ(readFile(file), "\"tr\"");

    // The old text is far longer than the four bytes that replace it, so a write in place without
    // truncation would leave x's behind.
    writeFile(file, std::string(10000, 'x'));
    ASSERT_EQ(writeFileAtomically(file, "\"en\"", random), std::nullopt);
    EXPECT_EQ(readFile(file), "\"en\"");

    ASSERT_EQ(writeFileAtomically(file, "", random), std::nullopt);
    EXPECT_EQ(readFile(file), "");
    EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"language.json"});
}

TEST_F(AtomicFileTest, FailuresReportTheSystemReasonAndLeaveNothingBehind) {
    writeFile(folder.path() / "plain", "old");
    // The child is there for the last check of this test, which proves that the folder's contents
    // survived the failed rename.
    std::filesystem::create_directories(folder.path() / "occupied" / "child");
    struct Case {
        std::filesystem::path target;
        int code;
    };
    const std::vector<Case> cases{
        {folder.path() / "missing" / "language.json", ENOENT},
        {folder.path() / "plain" / "language.json", ENOTDIR},
        // The rename is what fails here, after the temporary file was written.
        {folder.path() / "occupied", EISDIR},
    };
    for (const Case& c : cases) {
        std::optional<PlatformError> error = writeFileAtomically(c.target, "\"en\"", random);
        ASSERT_TRUE(error.has_value()) << c.target;
        EXPECT_EQ(error->code, c.code) << c.target;
        EXPECT_EQ(error->localizedDescription, std::generic_category().message(c.code));
    }
    EXPECT_EQ(namesIn(folder.path()), (std::set<std::string>{"occupied", "plain"}));
    EXPECT_EQ(readFile(folder.path() / "plain"), "old");
    EXPECT_EQ(namesIn(folder.path() / "occupied"), std::set<std::string>{"child"});
}

TEST_F(AtomicFileTest, KeepingAnExistingFileRefusesToReplaceIt) {
    ASSERT_EQ(writeFileAtomically(file, "\"tr\"", random, ExistingFile::keep), std::nullopt);
    EXPECT_EQ(readFile(file), "\"tr\"");

    std::optional<PlatformError> error =
        writeFileAtomically(file, "\"en\"", random, ExistingFile::keep);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code, EEXIST);
    EXPECT_EQ(readFile(file), "\"tr\"");
    EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"language.json"});
}

// A write that breaks off halfway (here: over the file size limit) must neither
// touch the old file nor leave the half-written temporary file behind.
TEST_F(AtomicFileTest, AWriteThatBreaksOffKeepsTheOldFile) {
    writeFile(file, "\"tr\"");

    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default. With the signal
    // ignored, the write returns EFBIG instead.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit goes down. The hard limit stays as it was, so the saved value can be set
    // again without privileges.
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::optional<PlatformError> error = writeFileAtomically(file, std::string(4096, 'x'), random);
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    // The result is checked only after limit and handler are back: a failing ASSERT leaves the
    // test at once, and both settings apply to the whole process.
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code, EFBIG);
    EXPECT_EQ(readFile(file), "\"tr\"");
    EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"language.json"});
}

}  // namespace
}  // namespace velomar
